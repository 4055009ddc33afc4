// The command line: what a player can ask of the game when starting it. With no arguments the
// game plays as it always has: the intro, then five minutes in a 640 x 480 window.
#pragma once

#include <cstddef>
#include <string>

struct options {
    bool help = false;           // print the usage and leave
    bool version = false;        // print the version and leave
    std::string record_path;     // record the game played to this file as it goes
    std::string replay_path;     // play this recorded game instead of the player's input
    bool daily = false;          // play the day's game: seeded from today's UTC date
    bool headless = false;       // with a replay: no window, no sound, just the final figures
    bool fullscreen = false;     // start in fullscreen
    int scale = 1;               // the window is this many times 640 x 480, 1..4
    std::string data_directory;  // the folder holding textures/, sounds/, models/ and fonts/
    std::string save_directory;  // the player's folder for kept games, when not the system's
    bool no_save = false;        // keep nothing of the game: no recording, no table
    bool scores = false;         // print the tables of best games and leave
    std::string board_url;       // the board each finished game is sent to; none: nothing sent
    std::string board_name;      // the name the games are sent under
};

constexpr int min_scale = 1, max_scale = 4;

// A replay of a game kept in the player's folder rather than of a file: --replay best, --replay
// last.
constexpr const char* replay_best = "best";
constexpr const char* replay_last = "last";

// The longest name a board takes, in characters (code points) once the spaces and tabs at its
// ends are trimmed, as the board trims them.
constexpr std::size_t max_board_name_characters = 32;

// Why a board would refuse the name (nothing but blanks, too long, a control character anywhere,
// not UTF-8), or empty when it would take it.
std::string board_name_problem(const std::string& name);

// Reads the arguments after the program's name. On a mistake returns false with a one-line
// reason in error (without the program's name) and leaves chosen as far as it got.
bool parse_options(int argc, const char* const* argv, options& chosen, std::string& error);

// The usage, several lines ending in a newline.
const char* usage_text();
