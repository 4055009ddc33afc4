// The whole world's frame, drawing included, replayed from a seed: a launch at the lever's rest,
// five volleys at the flung body, a flood at the end. The room.score, the longest juggle, the
// people and points left, the blood on the floor and a hash of every point come out the same on
// every run and on every machine.
#include <gtest/gtest.h>

#include <numeric>

#include "gl_window.h"
#include "view/assets.h"
#include "view/room_draw.h"
#include "world/scenes.h"

namespace {

constexpr int frames = 250;
constexpr int flood_from = 180;   // the water rises 0.3 a frame from here, up to 21
constexpr int volley_frames = 6;  // each press of the trigger casts six pellets

// Frames (counted from the launch) on which a pellet flies at the flung body's hips: five
// volleys ten frames apart, the shortest gap in which every volley can room.score a juggle.
bool pellet_on(int since_launch) {
    for (int volley = 0; volley < 5; ++volley) {
        const int start = 6 + 10 * volley;
        if (since_launch >= start && since_launch < start + volley_frames) return true;
    }
    return false;
}

TEST(world_determinism, a_seeded_launch_and_volleys_give_the_recorded_game) {
    ASSERT_TRUE(open_gl_window()) << SDL_GetError();
    world room(1);
    assets art;  // nothing loaded: the numbers do not depend on the pictures
    person* flung = nullptr;
    int launched_at = -1;
    for (int frame = 0; frame < frames; ++frame) {
        scenes::clear_shot(room);
        if (!flung && !room.queue.front()->walking) {
            flung = room.queue.front();
            room.launch(0.0);
            launched_at = frame;
        }
        if (flung && pellet_on(frame - launched_at)) {
            const point& hips = *flung->points[2];
            room.shot = scenes::pellet_through({hips.x, hips.y, hips.z});
        }
        if (frame >= flood_from) room.water_level = 0.3 * (frame - flood_from);
        update_and_draw(room, art);
    }
    ASSERT_NE(flung, nullptr);

    // BLOWN AWAY, then juggles of two and three; the fourth volley finds the body too low.
    EXPECT_EQ(room.score, 300 + 400 + 600);
    EXPECT_EQ(room.max_juggle, 3);
    EXPECT_EQ(room.queue.size(), 21u);
    EXPECT_EQ(room.bodies.size(), 22u);
    EXPECT_EQ(flung->points.size(), 33u);
    EXPECT_EQ(scenes::position_hash(room), 2660253875082695773u);
    EXPECT_NEAR(std::accumulate(room.blood_map.begin(), room.blood_map.end(), 0.0), 965.76, 1e-6);
    EXPECT_EQ(room.random.next(), 19270) << "the generator's next number";
}

}  // namespace
