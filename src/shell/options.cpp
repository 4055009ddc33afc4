// The command line, read into options: long options only, each value either the next argument or
// after an equals sign (--scale 2, --scale=2). Depends on nothing but the C++ library.
#include "shell/options.h"

#include <cstring>

#ifndef PITFLING_VERSION
#define PITFLING_VERSION "unknown"
#endif

namespace {

// The argument a valued option takes: after "=" in the same word or the next word.
bool take_value(int argc, const char* const* argv, int& i, const char* inline_value,
                const std::string& name, std::string& value, std::string& error) {
    // A null pointer means the word had no equals sign. "--data=" gives a pointer to an empty text
    // instead, which is refused below and does not fall through to the next word.
    if (inline_value) {
        value = inline_value;
    } else if (i + 1 < argc) {
        // i is the caller's own loop index, so moving it on keeps the value from being read as an
        // option. The next word is taken whatever it looks like: "--data --daily" names a folder
        // called --daily.
        value = argv[++i];
    } else {
        error = "option " + name + " needs a value";
        return false;
    }
    if (value.empty()) {
        error = "option " + name + " needs a value";
        return false;
    }
    return true;
}

// A board's address: the web's own schemes and something after them.
bool is_board_url(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::size_t length = std::strlen(scheme);
        if (url.size() > length && url.compare(0, length, scheme) == 0) return true;
    }
    return false;
}

// The length of the UTF-8 sequence that starts at text[at], or 0 when none does: overlong
// forms, surrogates and code points past U+10FFFF are no characters.
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(at);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xbf;  // the range the second byte may take
    // The lead bytes C0 and C1 could only begin overlong forms of ASCII, so the range starts at
    // C2. A continuation byte, 80 to BF, falls through to 0 as well.
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        // After E0 a second byte below A0 would spell a code point under U+0800, which fits in two
        // bytes.
        if (first == 0xe0) low = 0xa0;
        // ED A0 and up would be the surrogates, U+D800 to U+DFFF.
        if (first == 0xed) high = 0x9f;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        // After F0 a second byte below 90 would spell a code point under U+10000, which fits in
        // three bytes.
        if (first == 0xf0) low = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point, so a second byte above 8F goes past it.
        if (first == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the bytes after the first
    // are read.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    // Only the second byte has a narrowed range; the third and fourth take the full 80 to BF. E2
    // 82 AC passes with length 3.
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    }
    return length;
}

bool read_scale(const std::string& text, int& scale) {
    // Exactly one character is accepted, so "10", "02" and "+2" all fail, and scale keeps its
    // earlier value. Both limits must stay single digits for this test to hold.
    if (text.size() != 1 || text[0] < '0' + min_scale || text[0] > '0' + max_scale) return false;
    scale = text[0] - '0';
    return true;
}

}  // namespace

// Returns the reason a name is refused, or an empty text when it is fit. The whole name is checked
// for bad bytes, but only the part between the blanks at its ends is counted for length.
std::string board_name_problem(const std::string& name) {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return "a board's name cannot be empty";
    // For "  Ann " the first kept byte is at 2 and the last at 4, so 4 - 2 + 1 = 3 bytes are
    // taken. The early return above ensures that both positions exist.
    const std::string trimmed = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    for (std::size_t at = 0; at < name.size();) {
        // The byte is made unsigned before it is compared: where char is signed, the bytes of a
        // UTF-8 sequence would be negative and pass for control characters.
        const unsigned char c = static_cast<unsigned char>(name[at]);
        if (c < 0x20 || c == 0x7f) {
            // A tab among the blanks at an end is trimmed away; anywhere else it is a control.
            if (c != '\t' || (at >= first && at < first + trimmed.size())) {
                return "a board's name cannot hold control characters";
            }
        }
        // This comes before the look at name[at + 1] below: a length other than 0 for a lead byte
        // of C2 proves that a second byte is there.
        const std::size_t length = utf8_length(name, at);
        if (length == 0) return "a board's name must be UTF-8 text";
        // C1 controls, U+0080..U+009F, are C2 80..C2 9F in UTF-8.
        if (c == 0xc2 && static_cast<unsigned char>(name[at + 1]) < 0xa0) {
            return "a board's name cannot hold control characters";
        }
        // The step is a whole character, so the next turn starts on a lead byte and never in the
        // middle of a sequence.
        at += length;
    }
    // Every byte of valid UTF-8 but a continuation byte begins a character.
    std::size_t trimmed_characters = 0;
    for (const char c : trimmed) {
        // The two top bits of a continuation byte are 10. "é" is C3 A9: C3 is counted and A9 is
        // not, which makes one character.
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++trimmed_characters;
    }
    if (trimmed_characters > max_board_name_characters) {
        return "a board's name is at most " + std::to_string(max_board_name_characters) +
               " characters";
    }
    return "";
}

namespace {

// A board takes the games played here and kept: a game replayed is nobody's new game, and a game
// kept nowhere has no recording to send.
bool board_options_fit(const options& chosen, std::string& error) {
    if (chosen.board_url.empty()) {
        // With no board and no name there is nothing to check, which is the ordinary case.
        if (chosen.board_name.empty()) return true;
        error = "--name names the player on a board: it needs --board URL";
        return false;
    }
    if (!is_board_url(chosen.board_url)) {
        error = "--board takes a board's address, http://HOST[:PORT] or https://..., not '" +
                chosen.board_url + "'";
        return false;
    }
    if (chosen.board_name.empty()) {
        error = "--board needs --name NAME: the name the games are sent under";
        return false;
    }
    // The board's name is checked after the address and after its presence, so the player hears of
    // a missing --name before any fault in its spelling.
    const std::string problem = board_name_problem(chosen.board_name);
    if (!problem.empty()) {
        error = "--name: " + problem;
        return false;
    }
    if (chosen.no_save) {
        error = "--board sends the kept recording of each game: it cannot be used with --no-save";
        return false;
    }
    if (!chosen.replay_path.empty() || chosen.scores) {
        error = "--board sends the games played here: it plays no recording and prints no table";
        return false;
    }
    return true;
}

}  // namespace

bool parse_options(int argc, const char* const* argv, options& chosen, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const std::size_t equals = word.find('=');
        // With no equals sign the position is npos, and substr then takes the whole word. Only the
        // first sign splits, so a value may hold others: "--data=a=b" gives "a=b".
        const std::string name = word.substr(0, equals);
        // This points into the argument itself, not into the copy in word.
        const char* inline_value = equals == std::string::npos ? nullptr : argv[i] + equals + 1;
        // The two helpers capture by reference: both write error, and valued also moves i on when
        // it takes the next word. An option given twice is not a mistake; a later value replaces
        // the earlier one.
        const auto flag = [&](bool& field) {
            if (inline_value) {
                error = "option " + name + " takes no value";
                return false;
            }
            field = true;
            return true;
        };
        const auto valued = [&](std::string& field) {
            return take_value(argc, argv, i, inline_value, name, field, error);
        };

        bool ok = true;
        if (name == "--help" || name == "-h") {
            ok = flag(chosen.help);
        } else if (name == "--version") {
            ok = flag(chosen.version);
        } else if (name == "--record") {
            ok = valued(chosen.record_path);
        } else if (name == "--replay") {
            ok = valued(chosen.replay_path);
        } else if (name == "--daily") {
            ok = flag(chosen.daily);
        } else if (name == "--headless") {
            ok = flag(chosen.headless);
        } else if (name == "--fullscreen") {
            ok = flag(chosen.fullscreen);
        } else if (name == "--data") {
            ok = valued(chosen.data_directory);
        } else if (name == "--save-dir") {
            ok = valued(chosen.save_directory);
        } else if (name == "--no-save") {
            ok = flag(chosen.no_save);
        } else if (name == "--scores") {
            ok = flag(chosen.scores);
        } else if (name == "--board") {
            ok = valued(chosen.board_url);
        } else if (name == "--name") {
            ok = valued(chosen.board_name);
        } else if (name == "--scale") {
            // The value goes through a text of its own, so chosen.scale changes only once
            // read_scale has accepted it.
            std::string value;
            ok = valued(value);
            if (ok && !read_scale(value, chosen.scale)) {
                error = "--scale takes a whole number from 1 to 4, not '" + value + "'";
                ok = false;
            }
        } else if (word.size() > 1 && word[0] == '-') {
            // The word is shown as it was typed, with any "=value". A lone "-" does not come here
            // but is reported as an unexpected argument.
            error = "unknown option '" + word + "'";
            ok = false;
        } else {
            error = "unexpected argument '" + word + "'";
            ok = false;
        }
        if (!ok) return false;
    }
    // Help and version are answered whatever else was asked, so "--help --headless" is accepted.
    // This comes after the loop, so an unknown option still fails even beside --help.
    if (chosen.help || chosen.version) return true;
    // The checks from here on look at combinations, which is why they wait until every word is
    // read: the order of the options on the line does not matter. The first one that fails gives
    // the only message.
    if (chosen.headless && chosen.replay_path.empty()) {
        error = "--headless replays a recorded game: it needs --replay FILE";
        return false;
    }
    // A recording plays the day it was recorded on, which its header names: today has no say.
    if (chosen.daily && !chosen.replay_path.empty()) {
        error = "--daily and --replay cannot be used together: a recording plays its own day";
        return false;
    }
    if (!chosen.record_path.empty() && !chosen.replay_path.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    if (chosen.no_save && !chosen.save_directory.empty()) {
        error = "--no-save and --save-dir cannot be used together";
        return false;
    }
    // The tables and the kept games are read from the player's folder, which --no-save leaves.
    if (chosen.no_save &&
        (chosen.scores || chosen.replay_path == replay_best || chosen.replay_path == replay_last)) {
        // "best" and "last" are words for kept games and not file names, so --replay with any
        // other value still goes with --no-save.
        error = "--no-save leaves the player's folder alone: it cannot show kept games";
        return false;
    }
    if (chosen.scores && (chosen.daily || !chosen.record_path.empty() ||
                          !chosen.replay_path.empty() || chosen.fullscreen)) {
        error = "--scores prints the tables and leaves: it plays no game";
        return false;
    }
    // The board's rules come last, so a conflict among the other options is named first.
    // "--scores" with a board passes the check above and is refused here.
    return board_options_fit(chosen, error);
}

const char* usage_text() {
    // The pieces join into one string literal, which lives as long as the program and is not the
    // caller's to free. The range of N is written out by hand here and in the error for --scale,
    // so both texts must follow any change to min_scale or max_scale.
    return "Usage: pitfling [OPTION]...\n"
           "Fling people into a room of spikes and shoot them in mid-air for style points.\n"
           "\n"
           "  --fullscreen     start in fullscreen (Alt+Enter switches at any time)\n"
           "  --scale N        open the window N times larger, N from 1 to 4\n"
           "  --daily          play the day's game: the same game for everyone all day,\n"
           "                   from today's date in UTC\n"
           "  --record FILE    record the game to FILE as it is played; a day's game's\n"
           "                   recording names its day\n"
           "  --replay FILE    play a recorded game back in the window; Escape leaves;\n"
           "                   'best' and 'last' play the best and the last game kept\n"
           "  --headless       with --replay: no window and no sound; print the final score,\n"
           "                   best juggle, frames, people launched and a checksum of\n"
           "                   the whole game on one line\n"
           "  --data DIR       take the pictures, sounds, model and font from DIR\n"
           "                   (default: the working folder)\n"
           "  --save-dir DIR   keep games and their tables in DIR (default:\n"
           "                   $XDG_DATA_HOME/pitfling or ~/.local/share/pitfling;\n"
           "                   %APPDATA%\\Pitfling on Windows)\n"
           "  --no-save        keep nothing of this game\n"
           "  --scores         print the tables of best games and leave\n"
           "  --board URL      send each game whose clock ran out to the board at URL\n"
           "                   (http://HOST:PORT), which replays it and places it;\n"
           "                   nothing is sent without it\n"
           "  --name NAME      with --board: the name the games are sent under\n"
           "  --help           print this help and leave\n"
           "  --version        print the version and leave\n"
           "\n"
           "Exit status: 0 when the game is left, 1 when a replay, recording or data folder\n"
           "cannot be used or today's date cannot be told, 2 when there is no display, 3 when\n"
           "the display cannot open the game's window, 64 on a mistake in the options.\n";
}
