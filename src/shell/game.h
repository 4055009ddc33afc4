// The game's entry: start-up in its fixed order, the intro, then one frame after another until
// the player quits.
#pragma once

struct options;

// The exit statuses besides 0 (the game left, a headless replay played) and 64 (a usage error).
constexpr int unusable_file_status = 1;  // a replay, a recording or the data folder
constexpr int no_display_status = 2;     // no display to open a window on
constexpr int no_window_status = 3;      // a display, but no window of the game's kind on it

// Returns one of the statuses above, or 0 after a headless replay; otherwise it never returns
// (the process ends from inside event handling, or at the end of a replay).
int run_game(const options& chosen);
