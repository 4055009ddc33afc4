// A player that never tires, for making recorded games: it plays through the game's own frame
// rules with no window, launching people with the lever and firing at the newest one's hips every
// other frame while it flies, and writes every frame's input to a recording as the game does.
// The game's clock ticks once every ticks_every frames, as if the game ran at that many frames a
// second. Usage: pitfling_juggle_bot FILE SEED FRAMES [TICKS_EVERY]
// Prints the recorded game's figures, which `pitfling --replay FILE --headless` must give back.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/generator.h"
#include "world/frame.h"
#include "world/frame_order.h"
#include "world/headless.h"
#include "world/replay.h"
#include "world/version.h"
#include "world/world.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double muzzle_x = 30, muzzle_y = 0, muzzle_z = 95;

// How far the pellet line of a pointer position passes from a target, in world units.
double miss(int mouse_x, int mouse_y, const point& target) {
    const double a = (180.0 - (mouse_x - 320) / 6.0) / 180.0 * pi;
    const double b = (-(mouse_y - 240) / 5.0 - 40.0) / 180.0 * pi;
    double dx = std::cos(a) * std::cos(b), dy = std::sin(a), dz = std::sin(b);
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    dx /= length, dy /= length, dz /= length;
    const double vx = target.x - muzzle_x, vy = target.y - muzzle_y, vz = target.z - muzzle_z;
    const double along = vx * dx + vy * dy + vz * dz;
    const double ox = vx - along * dx, oy = vy - along * dy, oz = vz - along * dz;
    return along < 0 ? 1e9 : std::sqrt(ox * ox + oy * oy + oz * oz);
}

// The pointer position whose pellets pass closest to the target: a coarse search, then a fine one.
void aim_at(const point& target, int& best_x, int& best_y) {
    double best = 1e18;
    for (int y = 0; y < 480; y += 8) {
        for (int x = 0; x < 640; x += 8) {
            const double m = miss(x, y, target);
            if (m < best) best = m, best_x = x, best_y = y;
        }
    }
    const int cx = best_x, cy = best_y;
    for (int y = cy - 8; y <= cy + 8; ++y) {
        for (int x = cx - 8; x <= cx + 8; ++x) {
            if (x < 0 || x > 639 || y < 0 || y > 479) continue;
            const double m = miss(x, y, target);
            if (m < best) best = m, best_x = x, best_y = y;
        }
    }
}

bool in_flight(const person* p) {
    if (!p || p->removed) return false;
    for (const auto& q : p->points) {
        if (q->z > 15 && !q->pinned) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE SEED FRAMES [TICKS_EVERY]\n", argv[0]);
        return 64;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const long frames = std::strtol(argv[3], nullptr, 10);
    const long ticks_every = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 60;
    replay_writer writer;
    std::string error;
    if (!writer.open(argv[1], seed, game_version(), error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }

    world room(seed);
    frame_state state;
    person* flung = nullptr;
    int lever_step = 0;  // 0 idle; 1 grab, 2 pull, 3 let go
    for (long frame = 0; frame < frames; ++frame) {
        frame_input input;
        input.clock_ticked = frame > 0 && frame % ticks_every == 0;
        input.quit = frame + 1 == frames;
        input.mouse_x = static_cast<std::uint16_t>(state.mouse_x);
        input.mouse_y = static_cast<std::uint16_t>(state.mouse_y);

        // Decide this frame's pointer and button, as a player's events would leave them.
        if (lever_step == 0 && !in_flight(flung) && !room.queue.front()->walking) lever_step = 1;
        if (lever_step == 1) {
            input.mouse_x = 52, input.mouse_y = 400, input.mouse_down = true;
            lever_step = 2;
        } else if (lever_step == 2) {
            input.mouse_x = static_cast<std::uint16_t>(52 + 150 + (frame * 37) % 250);
            input.mouse_down = true;
            flung = room.queue.front();
            lever_step = 3;
        } else if (lever_step == 3) {
            input.mouse_down = false;
            lever_step = 0;
        } else if (in_flight(flung)) {
            int x = 320, y = 240;
            aim_at(*flung->points[2], x, y);
            input.mouse_x = static_cast<std::uint16_t>(x);
            input.mouse_y = static_cast<std::uint16_t>(std::min(y, 370));  // clear of the lever
            input.mouse_down = frame % 2 == 0;
        }
        if (!writer.write(input, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
            return 1;
        }

        // The frame, as the game plays it without a window.
        if (!play_frame(state, room, input, nullptr)) break;
    }
    std::printf("%s\n", summary_line(room, static_cast<std::size_t>(frames)).c_str());
    return 0;
}
