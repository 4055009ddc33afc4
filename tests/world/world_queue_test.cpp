// The line of people: twenty-one after construction and after every advance, the front person
// walking to the pad, launches that kick only a person standing there, the advance in the sixth
// update after a launch, and a person flung out of the room before its advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "world/scenes.h"

namespace {

class world_queue : public ::testing::Test {
protected:
    // Every world here starts its generator from 3.
    static constexpr unsigned seed = 3;
};

bool in_bodies(const world& room, const person* someone) {
    return std::any_of(room.bodies.begin(), room.bodies.end(),
                       [&](const auto& body) { return body.get() == someone; });
}

TEST_F(world_queue, is_built_with_twenty_one_people_moving_one_spot_up) {
    const world room(seed);
    ASSERT_EQ(room.queue.size(), 21u);
    ASSERT_EQ(room.bodies.size(), 21u);
    for (std::size_t k = 0; k < 21; ++k) {
        EXPECT_EQ(room.queue[k], room.bodies[k].get()) << "place " << k;
        const person& p = *room.queue[k];
        EXPECT_EQ(p.points[0]->x, -115.0);
        // The last two both start at -100: the one ahead walks to -90, the last stands.
        const double y = k < 20 ? 90.0 - 10.0 * static_cast<double>(k) : -100.0;
        EXPECT_EQ(p.points[0]->y, y) << "place " << k;
        EXPECT_EQ(p.points[0]->z, 63.0);
        EXPECT_FALSE(p.launched);
    }
    const person& front = *room.queue[0];
    EXPECT_TRUE(front.walking);
    EXPECT_EQ(front.walk_target_x, -70.0);
    EXPECT_EQ(front.walk_target_y, 110.0);
    EXPECT_EQ(front.walk_target_z, 63.0);
    EXPECT_EQ(front.walk_divisor, 10.0);
    for (std::size_t k = 1; k < 20; ++k) {
        EXPECT_TRUE(room.queue[k]->walking);
        EXPECT_EQ(room.queue[k]->walk_target_x, -115.0);
        EXPECT_EQ(room.queue[k]->walk_target_y, 90.0 - 10.0 * static_cast<double>(k - 1));
    }
    EXPECT_FALSE(room.queue[20]->walking) << "the last one stands at the back";
    ASSERT_EQ(room.blood_map.size(), 40000u);
    EXPECT_TRUE(std::all_of(room.blood_map.begin(), room.blood_map.end(),
                            [](double v) { return v == 0.0; }));
    EXPECT_EQ(room.advance_timer, -1);
}

TEST_F(world_queue, a_release_while_the_front_person_walks_changes_nothing) {
    world room(seed);
    person& front = *room.queue.front();
    room.step();
    ASSERT_TRUE(front.walking);
    const double x = front.points[4]->x, z = front.points[4]->z;
    room.random.seed(11);
    room.launch(30.0);
    EXPECT_FALSE(front.launched);
    EXPECT_EQ(room.advance_timer, -1);
    EXPECT_EQ(front.points[4]->x, x);
    EXPECT_EQ(front.points[4]->z, z);
    const int next = room.random.next();
    room.random.seed(11);
    EXPECT_EQ(next, room.random.next()) << "no number drawn";
}

TEST_F(world_queue, a_launch_kicks_the_body_as_built_with_three_numbers_a_point) {
    struct case_ {
        double force;
    };
    for (const case_ c : {case_{0.0}, case_{25.0}, case_{60.0}}) {
        world room(seed);
        scenes::walk_front_to_pad(room);
        person& flung = *room.queue.front();
        std::vector<point> before;
        for (const auto& p : flung.points) before.push_back(*p);
        room.random.seed(21);
        room.launch(c.force);
        room.random.seed(21);
        for (std::size_t i = 0; i < 11; ++i) {
            const int r1 = room.random.next(), r2 = room.random.next(), r3 = room.random.next();
            const point& p = *flung.points[i];
            EXPECT_EQ(p.x, before[i].x + (8.0 * r3 / 32767 + 1.0 - 4.0));
            EXPECT_EQ(p.y, before[i].y + (2.0 * r2 / 32767 * -c.force * 0.25 - 0.3));
            EXPECT_EQ(p.z, before[i].z + (4.0 * r1 / 32767 + 3.0));
            EXPECT_EQ(p.prev_x, before[i].prev_x) << "a kick is velocity";
            EXPECT_EQ(p.prev_z, before[i].prev_z);
        }
        if (c.force == 0.0) {
            EXPECT_EQ(flung.points[0]->y, before[0].y - 0.3);
        }
        EXPECT_TRUE(flung.launched);
        EXPECT_EQ(room.advance_timer, 5);
    }
}

TEST_F(world_queue, the_advance_comes_in_the_sixth_update_after_a_launch) {
    world room(seed);
    scenes::walk_front_to_pad(room);
    person* flung = room.queue.front();
    person* next = room.queue[1];
    const std::size_t bodies = room.bodies.size();
    room.launch(20.0);
    for (int update = 1; update <= 5; ++update) {
        room.step();
        EXPECT_EQ(room.queue.front(), flung) << "update " << update;
        EXPECT_EQ(room.advance_timer, 5 - update);
    }
    room.step();
    EXPECT_EQ(room.advance_timer, -1);
    ASSERT_EQ(room.queue.size(), 21u);
    EXPECT_EQ(room.queue.front(), next);
    EXPECT_TRUE(next->walking);
    EXPECT_EQ(next->walk_target_x, -70.0);
    EXPECT_EQ(next->walk_target_y, 110.0);
    EXPECT_EQ(room.bodies.size(), bodies + 1);
    EXPECT_TRUE(in_bodies(room, flung)) << "the launched person stays in the room";
    EXPECT_TRUE(flung->launched);

    const person& newcomer = *room.queue.back();
    EXPECT_EQ(room.bodies.back().get(), &newcomer);
    EXPECT_FALSE(newcomer.walking);
    for (const auto& p : newcomer.points) {
        EXPECT_EQ(p->prev_x, p->x);
        EXPECT_EQ(p->prev_y, p->y);
        EXPECT_EQ(p->prev_z, p->z);
    }
    // The newcomer was placed after this frame's step of the people, so it stands on its spot.
    EXPECT_EQ(newcomer.points[0]->x, -115.0);
    EXPECT_EQ(newcomer.points[0]->y, -100.0);
    EXPECT_EQ(newcomer.points[0]->z, 63.0);
}

TEST_F(world_queue, a_second_release_before_the_advance_kicks_again_and_restarts_the_timer) {
    world room(seed);
    scenes::walk_front_to_pad(room);
    person* flung = room.queue.front();
    room.launch(10.0);
    for (int i = 0; i < 4; ++i) room.step();
    EXPECT_EQ(room.advance_timer, 1);
    const double z_speed = flung->points[0]->z - flung->points[0]->prev_z;
    room.launch(10.0);
    EXPECT_EQ(room.advance_timer, 5);
    EXPECT_GT(flung->points[0]->z - flung->points[0]->prev_z, z_speed + 2.9);
    for (int i = 0; i < 5; ++i) room.step();
    EXPECT_EQ(room.queue.front(), flung);
    room.step();
    EXPECT_NE(room.queue.front(), flung);
}

TEST_F(world_queue, holds_twenty_one_after_every_advance) {
    world room(seed);
    for (int round = 0; round < 4; ++round) {
        scenes::walk_front_to_pad(room);
        room.launch(5.0 * round);
        for (int i = 0; i < 6; ++i) room.step();
        ASSERT_EQ(room.queue.size(), 21u) << "round " << round;
        for (const person* waiting : room.queue) {
            EXPECT_FALSE(waiting->launched);
            EXPECT_TRUE(in_bodies(room, waiting));
        }
    }
}

TEST_F(world_queue, a_person_flung_out_of_the_room_before_its_advance_leaves_the_line_whole) {
    // Releasing the lever every other frame keeps restarting the timer: the person on the pad is
    // kicked again and again, never advanced, until it flies out past x = 20.
    world room(seed);
    scenes::walk_front_to_pad(room);
    const person* flung = room.queue.front();
    const person* next = room.queue[1];
    int frames = 0;
    while (in_bodies(room, flung) && frames < 1000) {
        if (frames % 2 == 0) room.launch(0.0);
        room.step();
        ++frames;
        if (in_bodies(room, flung)) {
            ASSERT_EQ(room.queue.front(), flung) << "frame " << frames;
        }
    }
    ASSERT_FALSE(in_bodies(room, flung)) << "still in the room after " << frames << " frames";

    // The line moved up at once and took a newcomer; no advance is pending that would pop the
    // next person, who has never been launched.
    ASSERT_EQ(room.queue.size(), 21u);
    EXPECT_EQ(room.queue.front(), next);
    EXPECT_EQ(room.advance_timer, -1);
    for (int i = 0; i < 30; ++i) room.step();
    ASSERT_EQ(room.queue.size(), 21u);
    EXPECT_EQ(room.queue.front(), next);
    for (const person* waiting : room.queue) {
        EXPECT_FALSE(waiting->launched);
        EXPECT_TRUE(in_bodies(room, waiting));
    }
    // The next person reached the pad and can be launched as usual.
    scenes::walk_front_to_pad(room);
    room.launch(10.0);
    EXPECT_TRUE(next->launched);
}

TEST_F(world_queue, a_body_that_leaves_the_room_after_its_advance_is_simply_gone) {
    world room(seed);
    person& flung = scenes::body_in_flight(room, 10.0, 6);
    ASSERT_NE(room.queue.front(), &flung);
    const std::size_t bodies = room.bodies.size();
    for (auto& p : flung.points) p->x = p->prev_x = 60.0;
    room.step();  // the step finds it gone...
    EXPECT_TRUE(flung.removed);
    EXPECT_EQ(room.bodies.size(), bodies);
    room.step();  // ...and the next update destroys it
    EXPECT_EQ(room.bodies.size(), bodies - 1);
    EXPECT_EQ(room.queue.size(), 21u);
}

}  // namespace
