// The game's entry: start-up in its fixed order, the intro, then one frame after another until
// the player quits.
#pragma once

// Returns 2 when the display cannot be queried and 0 when no video mode can be set; otherwise
// it never returns (the process ends from inside event handling).
int run_game();
