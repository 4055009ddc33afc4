// pitfling-verify: replays recorded games through the rules alone and prints each game's line, as
// `pitfling --replay FILE --headless` does, with no window, sound, font or picture library linked.
// A board of scores or a player checking a recording runs it anywhere the rules build.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "world/headless.h"
#include "world/replay.h"
#include "world/version.h"

namespace {
constexpr int unusable_file_status = 1;  // a recording that cannot be read or is damaged
constexpr int usage_error_status = 64;
constexpr const char* usage =
    "Usage: pitfling-verify FILE...\n"
    "Replays each recorded game (.pfr) through the game's rules, without a window or sound, and\n"
    "prints its line: the final score, best juggle, frames, people launched and the checksum of\n"
    "the whole game, one line a file, in the order given.\n"
    "\n"
    "  --help     print this help and leave\n"
    "  --version  print the version and leave\n"
    "\n"
    "Exit status: 0 when every file replayed, 1 when any could not be read or is damaged (the\n"
    "others still replay), 64 on a mistake in the options.\n";
}  // namespace

int main(int argc, char** argv) {
    speak_to_starting_console();
    const std::vector<std::string> words = command_line_words(argc, argv);
    std::vector<std::string> files;
    bool options_end = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!options_end && word == "--") {
            options_end = true;
        } else if (!options_end && word == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (!options_end && word == "--version") {
            std::printf("pitfling-verify %s\n", game_version());
            return 0;
        } else if (!options_end && word.size() > 1 && word[0] == '-') {
            std::fprintf(stderr, "pitfling-verify: unknown option %s\n%s", word.c_str(), usage);
            return usage_error_status;
        } else {
            files.push_back(word);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "pitfling-verify: no recording named\n%s", usage);
        return usage_error_status;
    }
    int status = 0;
    for (const std::string& file : files) {
        replay recorded;
        if (!read_recording("pitfling-verify", file, recorded)) {
            status = unusable_file_status;
            continue;
        }
        std::printf("%s\n", replay_summary(recorded).c_str());
        std::fflush(stdout);
    }
    return status;
}
