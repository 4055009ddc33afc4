// The recording read and sent with libcurl's easy interface on a detached thread, which hands the
// reply over under a mutex. libcurl's global set-up runs once, on the first sending's own thread of
// control before its thread starts: it is not safe while other threads use libcurl.
#include "sending/board_sending.h"

#include <curl/curl.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

struct board_sending::shared {
    std::mutex lock;
    std::condition_variable answered;
    std::optional<board_reply> reply;
};

namespace {

// The part of the timeout that opening the connection may take: a board that is not there is
// told as soon as that.
constexpr long connect_share = 2;

bool curl_ready() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

std::size_t take_body(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

bool read_whole(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open()) {
        error = "cannot read " + path.u8string();
        return false;
    }
    return true;
}

void hand_over(board_sending::shared& state, board_reply reply) {
    {
        const std::lock_guard<std::mutex> held(state.lock);
        state.reply = std::move(reply);
    }
    state.answered.notify_all();
}

}  // namespace

board_reply post_recording(const std::string& url, const std::string& bytes,
                           std::chrono::milliseconds timeout) {
    board_reply reply;
    if (!curl_ready()) {
        reply.error = "libcurl could not start";
        return reply;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "libcurl could not start";
        return reply;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
    char reason[CURL_ERROR_SIZE] = {};
    const long timeout_ms = static_cast<long>(timeout.count());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bytes.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms / connect_share);
    // A thread of its own has no business with signals: name look-ups time out without them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "pitfling");
    const CURLcode done = curl_easy_perform(curl);
    if (done == CURLE_OK) {
        reply.reached = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    } else {
        reply.body.clear();
        reply.error = reason[0] ? reason : curl_easy_strerror(done);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

board_sending::board_sending(const std::string& url, const std::filesystem::path& recording,
                             std::chrono::milliseconds timeout)
    : state(std::make_shared<shared>()) {
    curl_ready();
    std::thread([url, recording, timeout, kept = state] {
        std::string bytes, error;
        if (!read_whole(recording, bytes, error)) {
            board_reply reply;
            reply.error = error;
            hand_over(*kept, std::move(reply));
            return;
        }
        hand_over(*kept, post_recording(url, bytes, timeout));
    }).detach();
}

std::optional<board_reply> board_sending::answer() const {
    const std::lock_guard<std::mutex> held(state->lock);
    return state->reply;
}

std::optional<board_reply> board_sending::wait_for(std::chrono::milliseconds longest) const {
    std::unique_lock<std::mutex> held(state->lock);
    state->answered.wait_for(held, longest, [this] { return state->reply.has_value(); });
    return state->reply;
}
