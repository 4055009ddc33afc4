// Reading the verifier's line strictly: the board stores what the line says, so a line that is
// not word for word the verifier's own is no game at all.
#include "board/verifier.h"

#include <cctype>
#include <limits>

namespace {

// Takes the literal word at the reading position.
bool take(const std::string& text, std::size_t& at, const char* word) {
    const std::string expected = word;
    if (text.compare(at, expected.size(), expected) != 0) return false;
    at += expected.size();
    return true;
}

// Takes a number without sign or leading zero, no larger than limit.
bool take_number(const std::string& text, std::size_t& at, std::int64_t limit,
                 std::int64_t& value) {
    const std::size_t first = at;
    value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        const int digit = text[at] - '0';
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
        ++at;
    }
    const std::size_t digits = at - first;
    return digits > 0 && !(digits > 1 && text[first] == '0');
}

bool take_int(const std::string& text, std::size_t& at, int& value) {
    std::int64_t wide = 0;
    if (!take_number(text, at, std::numeric_limits<int>::max(), wide)) return false;
    value = static_cast<int>(wide);
    return true;
}

bool is_lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_day_text(const std::string& day) {
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
    for (std::size_t i = 0; i < day.size(); ++i) {
        if (i != 4 && i != 7 && !std::isdigit(static_cast<unsigned char>(day[i]))) return false;
    }
    return true;
}

}  // namespace

bool parse_verifier_line(const std::string& text, verifier_line& out) {
    verifier_line line;
    std::size_t at = 0;
    if (!take(text, at, "score ") || !take_int(text, at, line.score)) return false;
    if (!take(text, at, ", best juggle ") || !take_int(text, at, line.juggle)) return false;
    if (!take(text, at, ", frames ") ||
        !take_number(text, at, std::numeric_limits<std::int64_t>::max(), line.frames)) {
        return false;
    }
    if (!take(text, at, ", people launched ") || !take_int(text, at, line.people)) return false;
    if (!take(text, at, ", checksum ")) return false;
    constexpr std::size_t checksum_digits = 16;
    if (text.size() < at + checksum_digits) return false;
    line.checksum = text.substr(at, checksum_digits);
    for (char c : line.checksum) {
        if (!is_lower_hex(c)) return false;
    }
    at += checksum_digits;
    if (at < text.size()) {
        if (!take(text, at, ", day ")) return false;
        line.day = text.substr(at);
        if (!is_day_text(line.day)) return false;
        at = text.size();
    }
    out = line;
    return true;
}
