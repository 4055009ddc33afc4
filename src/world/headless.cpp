// The headless replay: the recording's frames in their order through play_frame with no picture.
#include "world/headless.h"

#include <cinttypes>
#include <cstdio>

#include "world/checksum.h"
#include "world/day.h"
#include "world/frame.h"
#include "world/frame_order.h"
#include "world/replay.h"
#include "world/version.h"
#include "world/world.h"

// Plays a recording again without a picture and sums up the end state in one line of text. A
// replay filled by read_recording goes to replay_summary, which runs its frames into a fresh world
// and passes the result to summary_line.
std::string summary_line(const world& game_world, std::size_t frames, std::uint32_t day) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "score %d, best juggle %d, frames %zu, people launched %d, checksum %016" PRIx64,
                  game_world.score, game_world.max_juggle, frames, game_world.people_launched,
                  game_checksum(game_world));
    // Day 0 adds nothing; 20270103 adds ", day 2027-01-03".
    if (day == 0) return line;
    return line + (", day " + day_text(day));
}

bool read_recording(const char* program, const std::string& path, replay& recorded) {
    std::string error;
    if (!read_replay(path, recorded, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), error.c_str());
        return false;
    }
    // A warning is only printed: the recording still counts as read, and false is left for a
    // failed read_replay.
    const std::string warning = replay_warning(recorded, game_version());
    if (!warning.empty())
        std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), warning.c_str());
    return true;
}

std::string replay_summary(const replay& recorded) {
    // World and state start anew on each call, so a summary depends on nothing played before it.
    world game_world(recorded.seed);
    frame_state state;
    std::size_t frames = 0;
    // A frame in which the player left counts, and ends the game there.
    for (const frame_input& input : recorded.frames) {
        ++frames;
        if (!play_frame(state, game_world, input, nullptr)) break;
    }
    return summary_line(game_world, frames, recorded.day);
}
