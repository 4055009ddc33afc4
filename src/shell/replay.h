// Recorded games: a small file with a header (magic, format version, game version, the seed the
// game was started with) and then every play frame's input, five bytes a frame, written as the
// game goes so that a game left by Escape or the close button still leaves a whole recording.
// The seed and the inputs are the whole game: the rules are deterministic from them.
//
// Layout, little-endian:
//   8 bytes   "PFREPLAY"
//   2 bytes   format version (1)
//   1 byte    length n of the game version, 1..32, then n printable ASCII characters
//   4 bytes   the seed
//   5 bytes a frame: pointer x (2), pointer y (2), flags (1): 1 button, 2 Space, 4 the clock
//             ticked, 8 the player left the game (the last frame); the other bits are 0
//
// Depends on frame.h for the frame input and on the C library for files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/frame.h"

constexpr std::uint16_t replay_format_version = 1;
// The pointer never leaves the 640 x 480 picture; one pixel of slack on each far edge.
constexpr std::uint16_t replay_max_x = 640, replay_max_y = 480;

struct replay {
    std::uint16_t format_version = replay_format_version;
    std::string game_version;
    std::uint32_t seed = 0;
    std::vector<frame_input> frames;
};

// Checks and decodes a whole recording held in memory. On a fault returns false with a short
// reason in error ("cut short in frame 12"); nothing is read outside the bytes given.
bool parse_replay(const std::uint8_t* bytes, std::size_t size, replay& out, std::string& error);
// Reads and decodes the file at path; a file that cannot be read is a fault like any other.
bool read_replay(const std::string& path, replay& out, std::string& error);

// Writes a recording frame by frame, each frame flushed to the file as it is written.
class replay_writer {
public:
    replay_writer() = default;
    replay_writer(const replay_writer&) = delete;
    replay_writer& operator=(const replay_writer&) = delete;
    ~replay_writer();

    // Creates the file (replacing it) and writes the header. On failure returns false with the
    // system's reason in error and stays closed.
    bool open(const std::string& path, std::uint32_t seed, const std::string& game_version,
              std::string& error);
    // Appends one frame. A failed write closes the recording and returns false with the reason.
    bool write(const frame_input& input, std::string& error);
    bool is_open() const { return file != nullptr; }
    void close();

private:
    std::FILE* file = nullptr;
};
