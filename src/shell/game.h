// The game's entry: start-up in its fixed order, the intro, then one frame after another until
// the player quits.
#pragma once

struct options;

// Returns 2 when the display cannot be queried and 0 when no video mode can be set, 1 when the
// replay or the data folder asked for cannot be used, and 0 after a headless replay; otherwise it
// never returns (the process ends from inside event handling, or at the end of a replay).
int run_game(const options& chosen);
