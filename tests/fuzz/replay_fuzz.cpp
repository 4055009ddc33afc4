// Fuzz target: arbitrary bytes as a recorded game. The reader either refuses them with a reason
// or gives frames that all lie in the window with at most the last one leaving the game, and
// names the frame cut short only right after them; a day it names is a real one whose seed is the
// seed read; those frames, written out again with the seed, day and version read, read back the
// same and whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scratch_file.h"
#include "world/day.h"
#include "world/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    replay recorded;
    std::string error;
    if (!parse_replay(data, size, recorded, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (std::size_t i = 0; i < recorded.frames.size(); ++i) {
        const frame_input& f = recorded.frames[i];
        if (f.mouse_x > replay_max_x || f.mouse_y > replay_max_y) std::abort();
        if (f.quit && i + 1 != recorded.frames.size()) std::abort();
    }
    if (recorded.cut_short_in_frame != 0 &&
        recorded.cut_short_in_frame != recorded.frames.size() + 1) {
        std::abort();
    }

    if (recorded.day != 0 &&
        (!is_real_day(recorded.day) || recorded.seed != day_seed(recorded.day))) {
        std::abort();
    }

    replay_writer writer;
    if (!writer.open(scratch_file(), recorded.seed, recorded.game_version, error, recorded.day)) {
        return 0;
    }
    for (const frame_input& f : recorded.frames) writer.write(f, error);
    writer.close();
    replay again;
    if (!read_replay(scratch_file(), again, error)) std::abort();
    if (again.seed != recorded.seed || again.day != recorded.day ||
        again.game_version != recorded.game_version ||
        again.frames.size() != recorded.frames.size() || again.cut_short_in_frame != 0) {
        std::abort();
    }
    for (std::size_t i = 0; i < again.frames.size(); ++i) {
        const frame_input &a = again.frames[i], &b = recorded.frames[i];
        if (a.mouse_x != b.mouse_x || a.mouse_y != b.mouse_y || a.mouse_down != b.mouse_down ||
            a.space_held != b.space_held || a.clock_ticked != b.clock_ticked || a.quit != b.quit) {
            std::abort();
        }
    }
    return 0;
}
