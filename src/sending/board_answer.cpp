// A board's reply read into the end screen's line: a kept game's JSON gives its place, a refused
// game's gives the board's sentence, and anything else says the answer could not be read. The
// submission's address built with the name percent-encoded. Depends on nlohmann's JSON reader.
#include "sending/board_answer.h"

#include <nlohmann/json.hpp>

#include <cstddef>

namespace {

constexpr long created_status = 201;
constexpr long first_error_status = 400;

// The body as JSON; a discarded value when it is not JSON (the reader is told not to throw).
nlohmann::json parsed(const std::string& body) {
    return nlohmann::json::parse(body, nullptr, false);
}

// Leaves value as it was when the key is absent or holds anything but a JSON integer (3.0 and "3"
// are both refused), so the caller's default stands.
bool read_integer(const nlohmann::json& object, const char* key, std::int64_t& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return false;
    value = found->get<std::int64_t>();
    return true;
}

}  // namespace

std::string ordinal_text(std::int64_t place) {
    const std::int64_t tens = place % 100, units = place % 10;
    const char* suffix = "TH";
    // The last two digits decide first: 111 gives tens 11 and keeps TH although its units are 1,
    // while 121 gives tens 21 and takes ST.
    if (tens < 11 || tens > 13) {
        if (units == 1) suffix = "ST";
        if (units == 2) suffix = "ND";
        if (units == 3) suffix = "RD";
    }
    return std::to_string(place) + suffix;
}

std::string in_lettering(const std::string& sentence) {
    std::string line;
    // One full stop is dropped at most, so "Wait..." keeps two.
    const std::size_t end =
        !sentence.empty() && sentence.back() == '.' ? sentence.size() - 1 : sentence.size();
    for (const char c : sentence.substr(0, end)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        line += byte >= 0x20 && byte < 0x7f
                    ? (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c)
                    : '?';
    }
    // The dots count toward the limit: 101 characters become the first 97 and "...", 100 in all.
    if (line.size() > max_line_characters) line = line.substr(0, max_line_characters - 3) + "...";
    return line;
}

board_verdict verdict_of(const board_reply& reply) {
    board_verdict verdict;
    if (!reply.reached) {
        verdict.line = unreachable_text;
        return verdict;
    }
    const nlohmann::json answer = parsed(reply.body);
    // The status alone decides that the game was kept. A body that is not JSON, or has no usable
    // place, only shortens the line to ON THE BOARD, with id and place left at 0 unless read.
    if (reply.status == created_status) {
        verdict.kept = true;
        std::int64_t place = 0;
        if (answer.is_object()) read_integer(answer, "id", verdict.id);
        if (answer.is_object() && read_integer(answer, "place", place) && place > 0) {
            verdict.place = place;
            const auto day = answer.find("day");
            // Only the presence of a string matters, not its text; a null day counts as the
            // ordinary board.
            const bool days_game = day != answer.end() && day->is_string();
            verdict.line = std::string(days_game ? "BOARD OF THE DAY: " : "BOARD: ") +
                           ordinal_text(place) + " PLACE";
        } else {
            verdict.line = "ON THE BOARD";
        }
        return verdict;
    }
    if (reply.status >= first_error_status && answer.is_object()) {
        const auto error = answer.find("error");
        // An empty sentence would leave the end screen's line blank, so it falls through to
        // unreadable_text, as does a status of 200.
        if (error != answer.end() && error->is_string() && !error->get<std::string>().empty()) {
            verdict.sentence = error->get<std::string>();
            verdict.line = in_lettering(verdict.sentence);
            return verdict;
        }
    }
    verdict.line = unreadable_text;
    return verdict;
}

std::string percent_encoded(const std::string& text) {
    constexpr const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            // The unsigned byte keeps both indexes within 0 to 15: 0xC3 is written as %C3.
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0xf];
        }
    }
    return encoded;
}

std::string submit_url(const std::string& board, const std::string& name) {
    // Every slash at the end goes, so "board//" and "board" give the same address.
    std::size_t end = board.size();
    while (end > 0 && board[end - 1] == '/') --end;
    return board.substr(0, end) + "/api/games?name=" + percent_encoded(name);
}
