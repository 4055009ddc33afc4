// A recorded game played through the rules alone, as fast as the machine goes: no window, no
// sound, every random number the windowed game draws. The game's --replay --headless and the
// verifier (pitfling-verify) both end on the same summary line. Depends on the world, the frame's
// order and the recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class world;
struct replay;

// The summary of a game, one line without its newline: the figures a replay is checked against,
// and the checksum of everything the game's rules keep. A day's game (day YYYYMMDD, not 0) ends
// its line with ", day YYYY-MM-DD"; an ordinary game's line is as it always was.
std::string summary_line(const world& game_world, std::size_t frames, std::uint32_t day = 0);

// Reads the recording at path for playing. False when it cannot be read or is damaged, after
// telling why on stderr ("program: path: reason"); a recording that plays with a warning (cut
// short, another version) tells the warning the same way and is true.
bool read_recording(const char* program, const std::string& path, replay& recorded);

// Plays every frame of the recording, from its seed, and returns the summary line.
std::string replay_summary(const replay& recorded);
