// The game's version, as the build knows it ("1.0"): recordings carry it, and a recording made by
// another version replays with a warning.
#pragma once

const char* game_version();
