// What the board checks in a submission before anything is replayed: the player's name, the
// recording's size and frames, the game version it was made by, and a day's game's day against
// the board's own UTC day. Each refusal carries the HTTP status and the one sentence the player
// is shown. Pure functions over bytes and a moment, so that they are tested without a server.
// Depends on the recording's reader (world/replay.h) and the day's game (world/day.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/replay.h"

// The game sleeps a little every frame, so it never plays more than a hundred frames a second;
// the board takes games of up to twelve times that many frames for five minutes, so that no
// machine that plays can be refused, and a replay still ends in seconds.
constexpr std::int64_t board_max_frames = 360000;
// The largest header: magic, format, the version's length and its longest text, seed and day.
constexpr std::size_t replay_max_header_bytes = 8 + 2 + 1 + 32 + 4 + 4;
constexpr std::size_t board_max_recording_bytes =
    replay_max_header_bytes + static_cast<std::size_t>(board_max_frames) * 5;

// A name is 1 to 32 characters (code points) of valid UTF-8 once spaces and tabs at either end
// are trimmed, with no control character (C0, DEL or C1) anywhere.
constexpr std::size_t board_max_name_characters = 32;

// A refusal, or none (status 0).
struct board_refusal {
    int status = 0;
    std::string sentence;
    explicit operator bool() const { return status != 0; }
};

// Checks the name as given and leaves the trimmed name in name_out.
board_refusal check_name(const std::string& name, std::string& name_out);

// Reads the recording's bytes and checks them against what the board takes: the size, that it
// reads, that it is whole, made by board_version, within the frame limit, and, for a day's game,
// that its day is at most a day before or after the board's UTC day at now_seconds (seconds
// since 1970). On success the decoded recording is left in out.
board_refusal check_recording(const std::string& bytes, const std::string& board_version,
                              std::int64_t now_seconds, replay& out);
