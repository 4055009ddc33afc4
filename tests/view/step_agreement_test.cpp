// The world's frame without drawing is the game that is played: a seeded game with launches,
// volleys at the flung bodies and a flood that rises and sinks again, run once through
// update_and_draw and once through step, agrees frame by frame on every random number drawn, the
// score, the blood on the floor, every point of every body, the drops and the popups.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gl_window.h"
#include "view/assets.h"
#include "view/room_draw.h"
#include "world/scenes.h"

namespace {

struct frame_snapshot {
    unsigned long generator;
    std::int32_t score, max_juggle;
    std::uint64_t bodies_hash, blood_hash;
    std::size_t bodies, drops, popups;
    int launched;

    bool operator==(const frame_snapshot& o) const {
        return generator == o.generator && score == o.score && max_juggle == o.max_juggle &&
               bodies_hash == o.bodies_hash && blood_hash == o.blood_hash && bodies == o.bodies &&
               drops == o.drops && popups == o.popups && launched == o.launched;
    }
};

std::uint64_t blood_hash(const std::vector<double>& map) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const double cell : map) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &cell, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    return hash;
}

constexpr int frames = 900;

// The same input on every run: a launch whenever the pad is ready (harder each time), six pellets
// at the newest flung body's hips every twelve frames while it flies, and the water raised from
// frame 500 to past 10 (the spikes sink and wash) and let down again from frame 700.
std::vector<frame_snapshot> play(bool drawing) {
    world room(2024);
    assets art;  // nothing loaded: the numbers do not depend on the pictures
    person* flung = nullptr;
    std::vector<frame_snapshot> snapshots;
    for (int frame = 0; frame < frames; ++frame) {
        scenes::clear_shot(room);
        if (!room.queue.front()->walking && frame % 90 == 30) {
            flung = room.queue.front();
            room.launch(10.0 + 10.0 * room.people_launched);
        }
        if (flung && frame % 12 < 6 && !flung->removed) {
            const point& hips = *flung->points[2];
            if (hips.z > 15) room.shot = scenes::pellet_through({hips.x, hips.y, hips.z});
        }
        if (frame >= 500 && frame < 700) room.water_level = 0.08 * (frame - 500);
        if (frame >= 700) room.water_level -= 0.1;
        if (drawing) {
            update_and_draw(room, art);
        } else {
            room.step();
        }
        snapshots.push_back({room.random.state(), room.score, room.max_juggle,
                             scenes::position_hash(room), blood_hash(room.blood_map),
                             room.bodies.size(), room.blood_drops.size(), room.popups.size(),
                             room.people_launched});
    }
    return snapshots;
}

TEST(world_step, agrees_with_the_drawn_frame_frame_by_frame) {
    ASSERT_TRUE(open_gl_window()) << SDL_GetError();
    const auto drawn = play(true);
    const auto stepped = play(false);
    ASSERT_EQ(drawn.size(), stepped.size());
    for (std::size_t f = 0; f < drawn.size(); ++f) {
        ASSERT_TRUE(drawn[f] == stepped[f]) << "the two frames part at frame " << f;
    }
    // The game played is a real one: people flew, were shot and scored, blood reached the spikes
    // and the flood washed some of it off again.
    const frame_snapshot& last = drawn.back();
    EXPECT_GE(last.launched, 5);
    EXPECT_GE(last.score, 300);
    EXPECT_GE(last.max_juggle, 1);
    EXPECT_NE(drawn[499].blood_hash, drawn[699].blood_hash);
}

}  // namespace
