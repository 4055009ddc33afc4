// A checksum of the whole game as it stands: every person's points (position, previous position,
// pin) and state, the line and its timer, the blood on the floor and in the air, the popups, the
// score and the longest juggle, the flood's height and where the random generator stands. Two
// runs of a recorded game that end on the same checksum played the same game, bit for bit, not
// only to the same score. Depends on the world alone.
#pragma once

#include <cstdint>

class world;

std::uint64_t game_checksum(const world& game_world);
