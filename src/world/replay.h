// Recorded games: a small file with a header (magic, format version, game version, the seed the
// game was started with) and then every play frame's input, five bytes a frame, written as the
// game goes so that a game left by Escape or the close button still leaves a whole recording.
// The seed and the inputs are the whole game: the rules are deterministic from them. A game cut
// off mid-frame (killed, the machine off, the disk full) leaves a last frame cut short; the
// reader keeps every whole frame before it.
//
// Layout, little-endian:
//   8 bytes   "PFREPLAY"
//   2 bytes   format version: 1, or 2 for a day's game
//   1 byte    length n of the game version, 1..32, then n printable ASCII characters
//   4 bytes   the seed
//   4 bytes   format 2 only: the day, YYYYMMDD (world/day.h), whose seed the seed must be; 0
//             when the game is not a day's game
//   5 bytes a frame: pointer x (2), pointer y (2), flags (1): 1 button, 2 Space, 4 the clock
//             ticked, 8 the player left the game (the last frame); the other bits are 0
//
// An ordinary game is written in format 1, byte for byte as before the day's game existed, so
// every recording made earlier reads and replays as it did.
//
// Depends on frame.h for the frame input, day.h for the day's seed, and on the C library for
// files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "world/frame.h"

// The format an ordinary game is written in; a day's game is written in the next, the newest
// this game reads.
constexpr std::uint16_t replay_format_version = 1;
constexpr std::uint16_t replay_day_format_version = 2;
constexpr std::uint16_t replay_newest_format_version = replay_day_format_version;
// A recorded pointer lies where the frame's input can put it.
constexpr std::uint16_t replay_max_x = pointer_max_x, replay_max_y = pointer_max_y;

struct replay {
    std::uint16_t format_version = replay_format_version;
    std::string game_version;
    std::uint32_t seed = 0;
    std::uint32_t day = 0;  // a day's game: its day as YYYYMMDD; 0 for an ordinary game
    std::vector<frame_input> frames;
    // The frame the recording was cut short in (its bytes end inside it), or 0 when every frame
    // is whole: frames then holds the whole frames before it.
    std::size_t cut_short_in_frame = 0;
};

// Checks and decodes a whole recording held in memory. On a fault returns false with a short
// reason in error ("frame 12 has unknown flags"); nothing is read outside the bytes given. A
// last frame cut short is no fault: see cut_short_in_frame.
bool parse_replay(const std::uint8_t* bytes, std::size_t size, replay& out, std::string& error);
// Reads and decodes the file at path (UTF-8); a file that cannot be read is a fault like any
// other.
bool read_replay(const std::string& path, replay& out, std::string& error);

// The line to tell the player about a recording that plays, or an empty one: a last frame cut
// short, or another version of the game that made it.
std::string replay_warning(const replay& recorded, const std::string& this_game_version);

// Writes a recording frame by frame, each frame on disk as soon as it is written.
class replay_writer {
public:
    replay_writer() = default;
    replay_writer(const replay_writer&) = delete;
    replay_writer& operator=(const replay_writer&) = delete;
    // Closes the file; one that open made and that no recording began in is removed again.
    ~replay_writer();

    // Opens the file (a UTF-8 path) for a game to come, so that a path that cannot be written is
    // found out
    // before anything else starts. An existing file is left as it is until begin. On failure
    // returns false with the system's reason in error.
    bool open(const std::string& path, std::string& error);
    // Replaces what the file held with the recording's header: format 1 for an ordinary game
    // (day 0), format 2 naming the day for a day's game. A day that is not a real one, or
    // whose seed is not the seed given, is refused before the file is touched: the reader would
    // refuse it.
    bool begin(std::uint32_t seed, const std::string& game_version, std::string& error,
               std::uint32_t day = 0);
    // open and begin at once.
    bool open(const std::string& path, std::uint32_t seed, const std::string& game_version,
              std::string& error, std::uint32_t day = 0);
    // Appends one frame. A failed write cuts the file back to its last whole frame, stops the
    // recording and returns false with the reason: what was recorded stays a recording.
    bool write(const frame_input& input, std::string& error);
    bool is_open() const { return file != nullptr; }
    std::size_t frames_written() const { return frames; }
    void close();

private:
    bool stop(std::string& error);

    std::filesystem::path path;  // as the system names it, whole
    std::FILE* file = nullptr;
    bool made_here = false;          // the file did not exist before open
    bool begun = false;              // the header is written
    std::uintmax_t whole_bytes = 0;  // the header and every frame written whole
    std::size_t frames = 0;
};
