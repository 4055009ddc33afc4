// The name rules and the checks on a recording that need no replay (submission_rules.h). A
// recording's day is compared as a date, never as a count of hours, so that a player just past
// midnight somewhere on Earth still sends yesterday's game.
#include "board/submission_rules.h"

#include "world/day.h"

namespace {

// Applied to the clock in both directions before either moment is turned into a date, so the
// window is made of whole days whatever the hour is.
constexpr std::int64_t seconds_a_day = 86400;

// The status must not be 0: that value means no refusal, and it is what the checks below give back
// with an empty board_refusal.
board_refusal refuse(int status, std::string sentence) {
    return {status, std::move(sentence)};
}

// Only these two are trimmed. A newline at either end stays in the name and is refused later by
// is_control.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Decodes one UTF-8 character at i, refusing overlong forms, surrogates and values past U+10FFFF.
bool next_code_point(const std::string& text, std::size_t& i, std::uint32_t& code) {
    // Plain char may be signed; without the cast a lead byte such as 0xC3 would be negative and
    // pass for ASCII below.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // Needs i inside the text. i moves only when a whole character has been read, so a failure
    // leaves it at the lead byte.
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // The least value that needs this many bytes, which is how overlong forms are caught: C0 AF
    // decodes to 0x2F, under 0x80, and is refused.
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
        code = lead;
        ++i;
        return true;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, code = lead & 0x1f, smallest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, code = lead & 0x0f, smallest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        // Continuation bytes standing alone (0x80 to 0xBF) and leads from 0xF8 up end here.
        return false;
    }
    // Must come before the loop, which reads length - 1 bytes past the lead without looking at the
    // size again.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return false;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29, which
        // is 0xE9.
        code = code << 6 | (byte(i + k) & 0x3f);
    }
    // Leads F5 to F7 fit the four-byte pattern and are stopped only by the upper bound here.
    if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += length;
    return true;
}

// Takes a decoded character, not a byte: 0x85 is a control as U+0085, but it is also the second
// byte of the harmless letter U+00C5 (C3 85).
bool is_control(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

}  // namespace

// name_out is written only when every check has passed; after a refusal it holds what it held
// before.
board_refusal check_name(const std::string& name, std::string& name_out) {
    std::size_t first = 0, end = name.size();
    while (first < end && is_blank(name[first])) ++first;
    while (end > first && is_blank(name[end - 1])) --end;
    const std::string trimmed = name.substr(first, end - first);
    if (trimmed.empty()) return refuse(400, "The name is empty.");
    // Characters are counted, not bytes, so 32 letters of two bytes each, 64 bytes in all, still
    // pass.
    std::size_t characters = 0;
    // No step in the loop's head: next_code_point moves i by at least one byte or the function
    // returns, so the loop ends.
    for (std::size_t i = 0; i < trimmed.size();) {
        std::uint32_t code = 0;
        if (!next_code_point(trimmed, i, code)) return refuse(400, "The name is not valid UTF-8.");
        if (is_control(code)) return refuse(400, "The name holds a control character.");
        ++characters;
    }
    if (characters > board_max_name_characters) {
        return refuse(400, "The name is longer than " + std::to_string(board_max_name_characters) +
                               " characters.");
    }
    name_out = trimmed;
    return {};
}

// parse_replay fills out in place and later checks may still refuse, so out means something only
// when the refusal returned is empty.
board_refusal check_recording(const std::string& bytes, const std::string& board_version,
                              std::int64_t now_seconds, replay& out) {
    // Comes first so that nothing oversized is decoded. The limit works out at 51 + 360000 * 5 =
    // 1800051 bytes.
    if (bytes.size() > board_max_recording_bytes) {
        return refuse(413, "The recording is larger than " +
                               std::to_string(board_max_recording_bytes) +
                               " bytes, more than a five-minute game.");
    }
    std::string error;
    if (!parse_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out,
                      error)) {
        return refuse(422, "The recording is damaged: " + error + ".");
    }
    // A recording can parse and still be incomplete; the reader then gives the frame where it
    // broke off, and 0 means whole.
    if (out.cut_short_in_frame != 0) {
        return refuse(422, "The recording is cut short in frame " +
                               std::to_string(out.cut_short_in_frame) + ".");
    }
    if (out.game_version != board_version) {
        return refuse(422, "The recording was made by version " + out.game_version +
                               " of the game; this board replays version " + board_version + ".");
    }
    // The byte limit reckons five bytes a frame, so it does not by itself bound the count of
    // shorter frames.
    if (static_cast<std::int64_t>(out.frames.size()) > board_max_frames) {
        return refuse(413, "The recording has more than " + std::to_string(board_max_frames) +
                               " frames, more than a five-minute game.");
    }
    // Day 0 marks a game that is not a day's game; it has no window to keep to.
    if (out.day != 0) {
        // YYYYMMDD numbers order as the days do.
        const std::uint32_t earliest = day_of(now_seconds - seconds_a_day);
        const std::uint32_t latest = day_of(now_seconds + seconds_a_day);
        // Both edges of the window are taken: with the board's clock on 1 March of a common year,
        // 28 February to 2 March pass.
        if (out.day < earliest) {
            return refuse(422, "The day's game of " + day_text(out.day) +
                                   " is more than a day past; its board is closed.");
        }
        if (out.day > latest) {
            return refuse(422, "The day's game of " + day_text(out.day) +
                                   " is a day that has not begun anywhere yet.");
        }
    }
    return {};
}
