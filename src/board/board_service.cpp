// A submission's way through the board: the rate, the name and the recording's header first
// (they cost nothing), then the replay in its own process, then the store; the first refusal
// ends it. The recording is replayed from a file of its own in the work folder, removed as soon
// as the verifier is done with it.
#include "board/board_service.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "board/submission_rules.h"
#include "world/day.h"

namespace {

constexpr std::int64_t default_limit = 100, most_limit = 1000;

using json = nlohmann::json;

// Every text the board answers with is checked UTF-8 or its own; a byte that is not (from a
// verifier gone wrong) is written as U+FFFD rather than ending the answer.
std::string text_of(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t seconds_since_1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

board_answer refused(int status, const std::string& sentence, std::string& verdict) {
    verdict = "refused " + std::to_string(status) + ": " + sentence;
    return {status, error_body(sentence)};
}

json game_json(const board_game& game) {
    return {{"id", game.id},
            {"name", game.name},
            {"score", game.score},
            {"juggle", game.juggle},
            {"people", game.people},
            {"frames", game.frames},
            {"checksum", game.checksum},
            {"version", game.version},
            {"day", game.day.empty() ? json(nullptr) : json(game.day)},
            {"submitted", game.submitted}};
}

// The verifier names the file it was given ("pitfling-verify: PATH: reason"); the player sent
// bytes, not a file, so only the reason is theirs.
std::string reason_of(const std::string& errors, const std::string& path) {
    std::string reason = errors;
    const std::size_t named = reason.find(path + ": ");
    if (named != std::string::npos) reason = reason.substr(named + path.size() + 2);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '.')) reason.pop_back();
    const std::size_t line_end = reason.find('\n');
    if (line_end != std::string::npos) reason.resize(line_end);
    return reason;
}

// A whole number from a query, from 0 to most; false on anything else.
bool query_number(const std::string& text, std::int64_t most, std::int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= most;
}

// A recording waiting in the work folder for its replay; removed when it goes.
class waiting_file {
public:
    waiting_file(const std::string& folder, const std::string& bytes) {
        std::string pattern = folder + "/submission-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) return;
        path = pattern;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (done <= 0) break;
            written += static_cast<std::size_t>(done);
        }
        whole = written == bytes.size();
        ::close(fd);
    }
    ~waiting_file() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    waiting_file(const waiting_file&) = delete;
    waiting_file& operator=(const waiting_file&) = delete;
    bool ready() const { return whole; }
    std::string path;

private:
    bool whole = false;
};

}  // namespace

std::string error_body(const std::string& sentence) {
    return text_of(json{{"error", sentence}});
}

board_answer board_service::submit(const std::string& address, const std::string& name,
                                   const std::string& body) {
    const std::int64_t started = now_ms();
    std::string verdict;
    const board_answer answer = take(address, name, body, verdict);
    std::fprintf(stderr, "submission from %s: %s (%lld ms)\n", address.c_str(), verdict.c_str(),
                 static_cast<long long>(now_ms() - started));
    return answer;
}

board_answer board_service::take(const std::string& address, const std::string& name,
                                 const std::string& body, std::string& verdict) {
    if (!limiter.allow(address, now_ms())) {
        return refused(429,
                       "Too many games from this address in a minute; wait a little and send it "
                       "again.",
                       verdict);
    }
    board_game game;
    if (const board_refusal bad_name = check_name(name, game.name)) {
        return refused(bad_name.status, bad_name.sentence, verdict);
    }
    replay recorded;
    if (const board_refusal bad =
            check_recording(body, settings.board_version, seconds_since_1970(), recorded)) {
        return refused(bad.status, bad.sentence, verdict);
    }

    waiting_file file(settings.work_folder, body);
    if (!file.ready()) {
        return refused(503, "The board could not hold the recording for its replay.", verdict);
    }
    const verifier_result replayed = run_verifier(settings.verifier, file.path, settings.limits);
    if (!replayed.ran) {
        const std::string reason = reason_of(replayed.errors, file.path);
        if (replayed.status == 1) {
            return refused(422, "The recording is damaged: " + reason + ".", verdict);
        }
        return refused(422, "The recording could not be replayed: " + reason + ".", verdict);
    }
    // A verifier that warns (a last frame cut short, another version) has replayed a game the
    // board would not take; the checks above should have caught it first.
    if (!replayed.errors.empty()) {
        return refused(422,
                       "The recording is not one the board takes: " +
                           reason_of(replayed.errors, file.path) + ".",
                       verdict);
    }
    verifier_line line;
    const std::string header_day = recorded.day == 0 ? "" : day_text(recorded.day);
    if (!parse_verifier_line(replayed.line, line) || line.day != header_day) {
        return refused(422, "The replay's line could not be read: " + replayed.line + ".", verdict);
    }
    game.score = line.score;
    game.juggle = line.juggle;
    game.people = line.people;
    game.frames = line.frames;
    game.checksum = line.checksum;
    game.version = recorded.game_version;
    game.day = line.day;
    game.line = replayed.line;

    std::string error;
    const add_outcome outcome = store.add_game(game, body, error);
    if (outcome == add_outcome::duplicate) {
        return refused(409, "This game is on the board already.", verdict);
    }
    if (outcome == add_outcome::failed) {
        std::fprintf(stderr, "the store refused a game: %s\n", error.c_str());
        return refused(503, "The board could not keep the game; send it again later.", verdict);
    }
    std::int64_t place_all = 0, place_day = 0;
    json answer = {{"id", game.id},
                   {"score", game.score},
                   {"line", game.line},
                   {"place", nullptr},
                   {"place_all", nullptr},
                   {"place_day", nullptr},
                   {"day", game.day.empty() ? json(nullptr) : json(game.day)}};
    // The game is kept whatever happens next: a place that cannot be told is left out.
    if (store.places_of(game, place_all, place_day, error)) {
        answer["place_all"] = place_all;
        if (!game.day.empty()) answer["place_day"] = place_day;
        answer["place"] = game.day.empty() ? place_all : place_day;
    }
    verdict = "kept id " + std::to_string(game.id) + " score " + std::to_string(game.score) +
              " checksum " + game.checksum;
    return {201, text_of(answer)};
}

board_answer board_service::board(const std::string& day, const std::string& limit,
                                  const std::string& offset) {
    board_query query;
    query.day = day;
    query.limit = default_limit;
    if (!day.empty()) {
        // The route lets through YYYY-MM-DD of digits alone.
        std::uint32_t number = 0;
        for (char c : day) {
            if (c != '-') number = number * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (!is_real_day(number)) return {404, error_body(day + " is not a day of the calendar.")};
    }
    if (!limit.empty() && (!query_number(limit, most_limit, query.limit) || query.limit == 0)) {
        return {400,
                error_body("The limit is a number from 1 to " + std::to_string(most_limit) + ".")};
    }
    if (!offset.empty() && !query_number(offset, std::int64_t{1} << 50, query.offset)) {
        return {400, error_body("The offset is a whole number.")};
    }
    std::vector<board_game> games;
    std::string error;
    if (!store.games(query, games, error)) {
        std::fprintf(stderr, "the store could not list games: %s\n", error.c_str());
        return {503, error_body("The board cannot be read just now.")};
    }
    json list = json::array();
    for (const board_game& game : games) list.push_back(game_json(game));
    return {200, text_of(json{{"games", list}})};
}

board_answer board_service::recording(const std::string& id, std::string& bytes) {
    std::int64_t number = 0;
    if (!query_number(id, std::int64_t{1} << 62, number)) {
        return {404, error_body("No game has that id.")};
    }
    bool found = false;
    std::string error;
    if (!store.recording(number, bytes, found, error)) {
        std::fprintf(stderr, "the store could not give a recording: %s\n", error.c_str());
        return {503, error_body("The board cannot be read just now.")};
    }
    if (!found) return {404, error_body("No game has that id.")};
    return {200, ""};
}

board_answer board_service::health() {
    std::string error;
    if (access(settings.verifier.c_str(), X_OK) != 0) {
        return {503, error_body("The board cannot take games: its verifier is gone.")};
    }
    if (access(settings.work_folder.c_str(), W_OK | X_OK) != 0) {
        return {503, error_body("The board cannot take games: its work folder cannot be written.")};
    }
    if (!store.healthy(error)) {
        return {503, error_body("The board cannot take games: " + error + ".")};
    }
    return {200, text_of(json{{"ok", true}, {"version", settings.board_version}})};
}
