// Pitfling: a father hands his son a shotgun, and the people in the basement fly.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/board_link.h"
#include "shell/game.h"
#include "shell/options.h"
#include "world/version.h"

namespace {
constexpr int usage_error_status = 64;  // a mistake on the command line
}

int main(int argc, char** argv) {
    speak_to_starting_console();
    const std::vector<std::string> words = command_line_words(argc, argv);
    std::vector<const char*> word_pointers;
    for (const std::string& word : words) word_pointers.push_back(word.c_str());
    options chosen;
    std::string error;
    if (!parse_options(static_cast<int>(word_pointers.size()), word_pointers.data(), chosen,
                       error)) {
        std::fprintf(stderr, "pitfling: %s\n%s", error.c_str(), usage_text());
        return usage_error_status;
    }
    if (chosen.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (chosen.version) {
        std::printf("pitfling %s\n", game_version());
        return 0;
    }
    // The Windows and browser builds have no way to send a game: the player learns it at once.
    if (!chosen.board_url.empty() && !board_link::available()) {
        std::fprintf(stderr, "pitfling: --board: this build cannot send games to a board\n");
        return usage_error_status;
    }
    return run_game(chosen);
}
