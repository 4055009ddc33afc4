// Sending through libcurl on a thread of its own, against real sockets: a port nothing listens on,
// a listener that never answers, a recording that is not there, and a small HTTP answerer on a
// socket of the test's own that reads the request whole and answers as a board does, so that what
// the game sent (its method, path, type and bytes) is seen as the server receives it. The board
// itself is sent to by tests/e2e/board_client.sh.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "scratch_folder.h"
#include "sending/board_sending.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds timeout{3000};
// Longer than any sending may take: a sending that never answers fails the test, not hangs it.
constexpr milliseconds longest_wait{20000};

// A TCP socket on 127.0.0.1 and a port of the system's choosing, listening unless told not to.
class local_socket {
public:
    explicit local_socket(bool listening) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        if (listening) listen(fd, 4);
    }
    ~local_socket() { close(fd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
    int fd = -1;
    int port = 0;
};

// Reads one HTTP request whole (its head, then as many bytes as its Content-Length says) from the
// listener's first connection, and answers it with the status and body given.
std::string answer_one(const local_socket& listener, const std::string& answer) {
    const int connection = accept(listener.fd, nullptr, nullptr);
    std::string request;
    char buffer[4096];
    std::size_t wanted = std::string::npos;
    while (wanted == std::string::npos || request.size() < wanted) {
        const ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
        const std::size_t head_end = request.find("\r\n\r\n");
        if (wanted == std::string::npos && head_end != std::string::npos) {
            const std::size_t at = request.find("Content-Length: ");
            const std::size_t length =
                at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
            wanted = head_end + 4 + length;
        }
    }
    const ssize_t sent = write(connection, answer.data(), answer.size());
    EXPECT_EQ(sent, static_cast<ssize_t>(answer.size()));
    close(connection);
    return request;
}

std::string http_answer(const char* status, const std::string& body) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

class BoardSending : public ::testing::Test {
protected:
    void SetUp() override {
        folder = make_scratch_folder("board_sending");
        ASSERT_FALSE(folder.empty());
        recording = folder / "last.pfr";
        // Every byte value, and a zero among them: the body is the recording byte for byte.
        for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7 % 256);
        std::ofstream(recording, std::ios::binary) << bytes;
    }
    void TearDown() override { remove_scratch_folder(folder); }
    std::filesystem::path folder, recording;
    std::string bytes;
};

TEST_F(BoardSending, TheRecordingGoesAsThePostsBodyAndTheAnswerComesBack) {
    local_socket listener(true);
    const std::string body = R"({"id": 3, "place": 2, "score": 100, "line": "score 100"})";
    std::string request;
    std::thread server([&] { request = answer_one(listener, http_answer("201 Created", body)); });
    const board_sending sending(listener.url() + "/api/games?name=a%20b", recording, timeout);
    const std::optional<board_reply> reply = sending.wait_for(longest_wait);
    server.join();
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->reached) << reply->error;
    EXPECT_EQ(reply->status, 201);
    EXPECT_EQ(reply->body, body);
    EXPECT_EQ(request.rfind("POST /api/games?name=a%20b HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("Content-Type: application/octet-stream\r\n"), std::string::npos);
    const std::size_t head_end = request.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos);
    EXPECT_EQ(request.substr(head_end + 4), bytes);
}

TEST_F(BoardSending, ARefusalIsAnAnswerWithItsStatus) {
    local_socket listener(true);
    const std::string body = R"({"error": "this game is on the board already"})";
    std::thread server([&] { answer_one(listener, http_answer("409 Conflict", body)); });
    const std::optional<board_reply> reply =
        board_sending(listener.url() + "/api/games?name=x", recording, timeout)
            .wait_for(longest_wait);
    server.join();
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->reached);
    EXPECT_EQ(reply->status, 409);
    EXPECT_EQ(reply->body, body);
}

// No answer in each of the ways a board can fail to give one; each says why, and none leaves the
// sending waiting for ever.
TEST_F(BoardSending, NoBoardThereIsToldAsNotReached) {
    local_socket closed(false);  // bound, so that no one else takes the port, but not listening
    local_socket silent(true);   // takes the connection, never reads or answers
    const struct {
        const char* what;
        std::string url;
        std::filesystem::path file;
    } cases[] = {
        {"a closed port", closed.url() + "/api/games?name=x", recording},
        {"a board that never answers", silent.url() + "/api/games?name=x", recording},
        {"no recording", closed.url() + "/api/games?name=x", folder / "missing.pfr"},
    };
    for (const auto& c : cases) {
        const board_sending sending(c.url, c.file, milliseconds{1000});
        const std::optional<board_reply> reply = sending.wait_for(longest_wait);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_FALSE(reply->reached) << c.what;
        EXPECT_FALSE(reply->error.empty()) << c.what;
        EXPECT_TRUE(sending.answer()) << c.what << ": the answer is kept";
    }
}

// A sending dropped before its answer came leaves its thread to finish on its own.
TEST_F(BoardSending, ASendingDroppedOnItsWayEndsQuietly) {
    local_socket silent(true);
    {
        const board_sending dropped(silent.url() + "/api/games?name=x", recording,
                                    milliseconds{300});
    }
    // A second sending after it works as the first would have.
    local_socket listener(true);
    std::thread server([&] { answer_one(listener, http_answer("201 Created", R"({"id":1})")); });
    const std::optional<board_reply> reply =
        board_sending(listener.url() + "/api/games?name=x", recording, timeout)
            .wait_for(longest_wait);
    server.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 201);
}

}  // namespace
