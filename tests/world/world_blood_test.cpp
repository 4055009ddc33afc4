// What the room does to bodies and what they leave on it: spikes that impale a point coming down
// through their height, the flood that lifts points off them, blood drops that fly, land and
// stain, and the stains themselves, including a disc that spills over a side wall onto the
// opposite one.
#include <gtest/gtest.h>

#include <numeric>

#include "world/scenes.h"

namespace {

class world_blood : public ::testing::Test {
protected:
    // Every world here starts its generator from 5.
    static constexpr unsigned seed = 5;

    static double total_blood(const world& room) {
        return std::accumulate(room.blood_map.begin(), room.blood_map.end(), 0.0);
    }
    static std::size_t cell(int column, int row) {
        return static_cast<std::size_t>(column + blood_map_side * row);
    }
};

TEST_F(world_blood, feet_coming_down_through_10_stick_on_the_spikes_and_score_impaled) {
    world room(seed);
    person& body = scenes::body_over_spikes(room);
    room.step();
    for (int foot : {4, 6}) {
        const point& p = *body.points[foot];
        EXPECT_TRUE(p.pinned) << "foot " << foot;
        EXPECT_EQ(p.pin_x, p.x);
        EXPECT_EQ(p.pin_y, p.y);
        EXPECT_EQ(p.pin_z, p.z);
        EXPECT_LT(p.z, 10.0);
        EXPECT_GE(p.prev_z, 10.0);
    }
    for (int other : {0, 1, 2, 3, 5, 7, 8, 9, 10}) EXPECT_FALSE(body.points[other]->pinned);
    EXPECT_TRUE(body.struck);
    EXPECT_EQ(room.score, 50);
    ASSERT_EQ(room.popups.size(), 1u);
    EXPECT_EQ(room.popups[0]->text, "IMPALED +50");
    // Two spike stains of 305 cells each, 0.1 a cell; the three drops of each foot came from a
    // pinned point and were gone by the end of the frame.
    EXPECT_NEAR(total_blood(room), 2 * 305 * 0.1, 1e-9);
    EXPECT_TRUE(room.blood_drops.empty());

    // Pinned, a foot goes back to its pin every step; only the relaxation of its stick, which
    // comes after, moves it a little off it until the next step.
    const point& foot = *body.points[4];
    const double pin_x = foot.pin_x, pin_y = foot.pin_y, pin_z = foot.pin_z;
    for (int i = 0; i < 20; ++i) {
        room.step();
        EXPECT_TRUE(foot.pinned);
        EXPECT_EQ(foot.pin_x, pin_x);
        EXPECT_EQ(foot.pin_y, pin_y);
        EXPECT_EQ(foot.pin_z, pin_z);
        EXPECT_NEAR(foot.x, pin_x, 1.5);
        EXPECT_NEAR(foot.z, pin_z, 1.5);
    }
}

TEST_F(world_blood, a_body_falling_onto_the_spikes_scores_impaled_once) {
    world room(seed);
    person& body = scenes::body_over_spikes(room);
    for (int i = 0; i < 60; ++i) room.step();
    int pinned = 0;
    for (const auto& p : body.points) pinned += p->pinned ? 1 : 0;
    EXPECT_GT(pinned, 2) << "more points than the feet came down on spikes";
    EXPECT_EQ(room.score, 50);
    EXPECT_LE(room.popups.size(), 1u);
    EXPECT_EQ(body.juggle_cooldown, -1) << "the spikes touch no juggle field";
}

TEST_F(world_blood, a_body_already_lying_low_is_never_impaled) {
    world room(seed);
    // A body lying flat at z = 5, its length along y.
    auto made = scenes::person_at(room, 0.0, 0.0, 50.0);
    for (auto& p : made->points) {
        p->y = p->prev_y = p->z - 50.0;
        p->z = p->prev_z = 5.0;
    }
    person& body = *made;
    room.bodies.push_back(std::move(made));
    for (int i = 0; i < 30; ++i) room.step();
    for (const auto& p : body.points) EXPECT_FALSE(p->pinned);
    EXPECT_FALSE(body.struck);
    EXPECT_EQ(total_blood(room), 0.0);
}

TEST_F(world_blood, under_water_a_point_floats_instead_of_landing_on_a_spike) {
    world room(seed);
    room.water_level = 20.0;
    person& body = scenes::body_over_spikes(room);
    const point& foot = *body.points[4];
    room.step();
    EXPECT_FALSE(foot.pinned);
    EXPECT_FALSE(body.struck);
    EXPECT_EQ(total_blood(room), 0.0);
    // The water lifts: every point is pushed up 0.32 after its step, against 0.31 of gravity
    // (and 0.01 toward the camera: after some hundreds of frames the body drifts out past x = 20).
    const double z = foot.z;
    for (int i = 0; i < 50; ++i) room.step();
    ASSERT_EQ(room.bodies.back().get(), &body);
    EXPECT_GT(foot.z, z);
}

TEST_F(world_blood, the_water_frees_a_pinned_point_only_when_above_it) {
    // Loose points held on spikes where they are: no stick moves them off their pins.
    world room(seed);
    auto made = scenes::person_at(room, 0.0, 0.0, 25.0);
    made->sticks.clear();
    for (auto& p : made->points) {
        p->pinned = true;
        p->pin_x = p->x, p->pin_y = p->y, p->pin_z = p->z;
    }
    person& body = *made;
    room.bodies.push_back(std::move(made));
    point& foot = *body.points[4];  // the lowest point, at z = 3
    ASSERT_EQ(foot.z, 3.0);

    room.water_level = 3.0;  // exactly at the point's height: no float
    room.step();
    EXPECT_TRUE(foot.pinned);
    EXPECT_EQ(foot.x, foot.pin_x);
    EXPECT_EQ(foot.z, 3.0);

    room.water_level = 3.0 + 1e-9;
    room.step();
    EXPECT_FALSE(foot.pinned);
    EXPECT_EQ(foot.x, foot.pin_x + 0.01);
    EXPECT_EQ(foot.z, 3.0 + 0.32);
    EXPECT_TRUE(body.points[0]->pinned) << "the head top stays above the water";
}

TEST_F(world_blood, drops_live_101_frames_or_one_when_their_source_is_pinned) {
    world room(seed);
    room.bodies.clear();
    room.queue.clear();  // an empty room: only the drops move
    point source;
    source.x = source.prev_x = 10.0;
    source.z = source.prev_z = 50.0;
    room.spawn_blood_drop(source);
    EXPECT_EQ(room.blood_drops[0]->age, 0);
    int frames = 0;
    while (!room.blood_drops.empty() && frames < 500) {
        room.step();
        ++frames;
    }
    EXPECT_EQ(frames, 101);

    source.pinned = true;
    room.spawn_blood_drop(source);
    EXPECT_EQ(room.blood_drops[0]->age, 10000);
    room.step();
    EXPECT_TRUE(room.blood_drops.empty());
}

TEST_F(world_blood, a_drop_takes_its_source_velocity_jittered_and_falls_at_2_to_4) {
    world room(seed);
    point source;
    source.x = 5.0, source.prev_x = 4.0;  // moving +1 in x
    source.y = 6.0, source.prev_y = 6.5;  // and -0.5 in y
    source.z = 30.0, source.prev_z = 31.0;
    room.random.seed(17);
    const double u1 = 2.0 * room.random.next() / 32767 - 1.0;
    const double u2 = 2.0 * room.random.next() / 32767 - 1.0;
    const double u3 = 2.0 * room.random.next() / 32767 - 1.0;
    const double size = 0.1 + 0.4 * room.random.next() / 32767;
    room.random.seed(17);
    room.spawn_blood_drop(source);
    ASSERT_EQ(room.blood_drops.size(), 1u);
    const blooddrop& drop = *room.blood_drops[0];
    EXPECT_EQ(drop.p.x, 5.0);
    EXPECT_EQ(drop.p.y, 6.0);
    EXPECT_EQ(drop.p.z, 30.0);
    EXPECT_EQ(drop.p.prev_x, 4.0 + u1);
    EXPECT_EQ(drop.p.prev_y, 6.5 + u2);
    EXPECT_EQ(drop.p.prev_z, 33.0 + u3) << "from the source's position, not its fall";
    EXPECT_EQ(drop.p.mass, 0.1);
    EXPECT_EQ(drop.p.damping, 0.94);
    EXPECT_EQ(drop.p.gravity, -0.31);
    EXPECT_FALSE(drop.p.pinned);
    EXPECT_EQ(drop.size, size);
}

TEST_F(world_blood, a_landing_drop_stains_a_small_square_and_one_made_low_never_does) {
    struct case_ {
        double source_z;
        double blood;
    };
    // A landing stains the 25 cells within reach 3 and limit 8 (a 5 x 5 square), 0.2 each.
    const case_ cases[] = {{40.0, 25 * 0.2}, {9.0, 0.0}};
    for (const case_& c : cases) {
        world room(seed);
        room.bodies.clear();
        room.queue.clear();
        point source;
        source.z = source.prev_z = c.source_z;
        room.spawn_blood_drop(source);
        for (int i = 0; i < 101; ++i) room.step();
        EXPECT_NEAR(total_blood(room), c.blood, 1e-9) << "made at z " << c.source_z;
    }
}

TEST_F(world_blood, a_drop_stays_where_it_lands_and_slides_down_the_far_wall) {
    world room(seed);
    room.bodies.clear();
    room.queue.clear();
    point floor_source;
    floor_source.x = floor_source.prev_x = 0.0;
    floor_source.z = floor_source.prev_z = 5.0;
    room.spawn_blood_drop(floor_source);
    for (int i = 0; i < 5; ++i) room.step();
    const blooddrop& landed = *room.blood_drops[0];
    EXPECT_EQ(landed.p.z, 0.0);
    EXPECT_EQ(landed.p.damping, 0.0);
    const double x = landed.p.x, y = landed.p.y;
    room.step();
    EXPECT_EQ(landed.p.x, x);
    EXPECT_EQ(landed.p.y, y);

    point wall_source;
    wall_source.y = -99.0;
    wall_source.prev_y = -90.0;  // flying at the far wall at 9 per step
    wall_source.z = wall_source.prev_z = 60.0;
    room.spawn_blood_drop(wall_source);
    room.step();
    const blooddrop& splashed = *room.blood_drops.back();
    EXPECT_EQ(splashed.p.y, -97.0);
    EXPECT_GE(splashed.p.damping, 0.4);
    EXPECT_LE(splashed.p.damping, 0.8);
}

TEST_F(world_blood, a_spike_stain_is_a_disc_of_0_1_around_the_cell) {
    world room(seed);
    room.stain(0.5, 0.5, 10, 99, 0.1);  // the cell (100, 100)
    struct case_ {
        int dk, dl;
        double blood;
    };
    const case_ cases[] = {{0, 0, 0.1},  {9, 0, 0.1}, {-9, 0, 0.1},  {0, 9, 0.1},
                           {0, -9, 0.1}, {7, 7, 0.1}, {-7, -7, 0.1}, {10, 0, 0},
                           {-10, 0, 0},  {8, 6, 0},   {-6, -8, 0},   {6, 7, 0.1}};
    for (const case_& c : cases) {
        EXPECT_EQ(room.blood_map[cell(100 + c.dk, 100 + c.dl)], c.blood)
            << "cell offset " << c.dk << ", " << c.dl;
    }
    EXPECT_NEAR(total_blood(room), 305 * 0.1, 1e-9);
}

TEST_F(world_blood, a_stain_near_a_side_wall_spills_onto_the_opposite_wall_one_row_over) {
    // A spike stain covers rows 91..109 and, unwrapped, columns cx - 9 .. cx + 9. Near x = -100
    // (cx = 2) the part left of column 0 lands at columns 193..199 of the row below; near
    // x = +100 (cx = 198) the part right of column 199 lands at columns 0..7 of the row above.
    struct case_ {
        double x;
        int column, row;
        double blood;
    };
    const case_ cases[] = {{-98.0, 199, 90, 0.1},  {-98.0, 193, 99, 0.1}, {-98.0, 199, 109, 0.0},
                           {-98.0, 192, 100, 0.0}, {98.5, 0, 110, 0.1},   {98.5, 7, 101, 0.1},
                           {98.5, 0, 91, 0.0},     {98.5, 8, 101, 0.0}};
    for (const case_& c : cases) {
        world room(seed);
        room.stain(c.x, 0.5, 10, 99, 0.1);  // row 100
        EXPECT_EQ(room.blood_map[cell(c.column, c.row)], c.blood)
            << "x " << c.x << " cell " << c.column << ", " << c.row;
        EXPECT_NEAR(total_blood(room), 305 * 0.1, 1e-9) << "nothing falls off the map";
    }
}

TEST_F(world_blood, stains_at_the_corners_and_far_outside_stay_within_the_map) {
    world room(seed);
    room.stain(-100.0, -100.0, 10, 99, 0.1);
    room.stain(99.9, 99.9, 10, 99, 0.1);
    room.stain(1e300, -1e300, 10, 99, 0.1);
    room.stain(5000.0, -125.0, 3, 8, 0.2);  // far off the floor, yet n lands in range
    EXPECT_EQ(room.blood_map.size(), 40000u);
    EXPECT_GT(room.blood_map[cell(0, 0)], 0.0);
    EXPECT_GT(room.blood_map[cell(199, 199)], 0.0);
}

}  // namespace
