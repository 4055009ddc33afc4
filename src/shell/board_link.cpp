// The board link: the sending module where this build has it (Linux, with libcurl), and a link
// that cannot send anywhere else. This file is the one place that tells the builds apart.
#include "shell/board_link.h"

#include <chrono>
#include <cstdio>
#include <utility>

#if PITFLING_SENDS_GAMES
#include <optional>

#include "sending/board_answer.h"
#include "sending/board_sending.h"

namespace {
// The whole of a sending, from connecting to the answer's last byte: the board replays the game
// before it answers.
constexpr std::chrono::milliseconds sending_timeout{5000};
}  // namespace

struct board_link::state {
    std::string url;  // the submission's address, with the name in it
    std::string board;
    std::optional<board_sending> sending;  // the game on its way, if one is
    bool on_screen = false;  // the game being answered for is the one whose end screen shows
};

board_link::board_link(std::string board_url, std::string name)
    : link(new state{submit_url(board_url, name), std::move(board_url), std::nullopt, false}) {}

board_link::~board_link() = default;

bool board_link::available() {
    return true;
}

void board_link::send(const std::filesystem::path& recording, std::string& end_screen_line) {
    link->sending.emplace(link->url, recording, sending_timeout);
    link->on_screen = true;
    end_screen_line = sending_text;
}

namespace {
// One line on the game's output: a kept game on the standard output, anything else on the
// standard error, as the game's other troubles are.
void tell(const std::string& board, const board_reply& reply, const board_verdict& verdict) {
    if (verdict.kept) {
        std::printf("pitfling: the board at %s kept the game as number %lld: %s\n", board.c_str(),
                    static_cast<long long>(verdict.id), verdict.line.c_str());
        std::fflush(stdout);
    } else if (!reply.reached) {
        std::fprintf(stderr, "pitfling: the board at %s could not be reached: %s\n", board.c_str(),
                     reply.error.c_str());
    } else if (!verdict.sentence.empty()) {
        std::fprintf(stderr, "pitfling: the board at %s refused the game (status %ld): %s\n",
                     board.c_str(), reply.status, verdict.sentence.c_str());
    } else {
        std::fprintf(stderr,
                     "pitfling: the board at %s answered status %ld, which could not be read\n",
                     board.c_str(), reply.status);
    }
}
}  // namespace

void board_link::look(std::string& end_screen_line) {
    if (!link->sending) return;
    const std::optional<board_reply> reply = link->sending->answer();
    if (!reply) return;
    const board_verdict verdict = verdict_of(*reply);
    tell(link->board, *reply, verdict);
    if (link->on_screen) end_screen_line = verdict.line;
    link->sending.reset();
}

void board_link::game_started() {
    link->on_screen = false;
}

void board_link::finish() {
    if (!link->sending) return;
    const std::optional<board_reply> reply = link->sending->wait_for(sending_timeout);
    if (reply) tell(link->board, *reply, verdict_of(*reply));
    link->sending.reset();
}

#else

struct board_link::state {};

board_link::board_link(std::string, std::string) {}
board_link::~board_link() = default;

bool board_link::available() {
    return false;
}

void board_link::send(const std::filesystem::path&, std::string&) {}
void board_link::look(std::string&) {}
void board_link::game_started() {}
void board_link::finish() {}

#endif
