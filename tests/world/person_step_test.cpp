// A person's physics step by its outcomes: free fall and its terminal speed, the floor that stops
// without a bounce, the far wall that stops, throws back and tears a body, the ledge, sticks that
// settle a little long, the glide along the queue, and the removal line.
#include <gtest/gtest.h>

#include <cmath>

#include "world/scenes.h"

namespace {

class person_step : public ::testing::Test {
protected:
    world room;  // the generator starts over from 1 once its line is built
    void SetUp() override { scenes::reset_game_state(room); }
};

TEST_F(person_step, a_point_at_rest_falls_by_its_gravity_and_tends_to_15_81_per_step) {
    point p;
    p.x = p.prev_x = 3.0;
    p.y = p.prev_y = -4.0;
    p.z = p.prev_z = 500.0;
    p.integrate();
    EXPECT_EQ(p.x, 3.0);
    EXPECT_EQ(p.y, -4.0);
    EXPECT_DOUBLE_EQ(p.z, 500.0 - 0.31);
    EXPECT_EQ(p.prev_z, 500.0);

    double speed = 0.0;
    for (int step = 0; step < 1000; ++step) {
        p.integrate();
        const double now = p.prev_z - p.z;
        EXPECT_GT(now, speed);  // always faster, never past the limit
        EXPECT_LT(now, 0.31 * 51.0);
        speed = now;
    }
    EXPECT_NEAR(speed, 15.81, 1e-6);
}

TEST_F(person_step, a_pinned_point_goes_back_to_its_pin_keeping_the_step_as_velocity) {
    point p;
    p.z = p.prev_z = 8.0;
    p.x = 1.0;  // moving +1 in x
    p.pinned = true;
    p.pin_x = 5.0, p.pin_y = 6.0, p.pin_z = 7.0;
    p.integrate();
    EXPECT_EQ(p.x, 5.0);
    EXPECT_EQ(p.y, 6.0);
    EXPECT_EQ(p.z, 7.0);
    EXPECT_EQ(p.prev_x, 1.0);
    EXPECT_EQ(p.prev_z, 8.0);
}

TEST_F(person_step, the_floor_stops_a_falling_point_without_a_bounce) {
    auto body = scenes::person_at(room, 0.0, 0.0, 50.0);
    point& p = *body->points[0];
    p.z = 1.0;
    p.prev_z = 3.0;  // falling at 2 per step
    for (int step = 0; step < 10; ++step) {
        p.integrate();
        body->apply_bounds(p, room);
        EXPECT_EQ(p.z, 0.0) << "step " << step;
    }
    EXPECT_EQ(p.prev_z, 0.0);
}

TEST_F(person_step, the_side_wall_holds_points_at_x_minus_100) {
    auto body = scenes::person_at(room, 0.0, 0.0, 50.0);
    point& p = *body->points[0];
    p.x = -104.0;
    p.prev_x = -98.0;
    body->apply_bounds(p, room);
    EXPECT_EQ(p.x, -100.0);
    EXPECT_EQ(p.prev_x, -98.0);
}

TEST_F(person_step, a_point_striking_the_far_wall_stops_rebounds_and_tears_its_joint) {
    auto body = scenes::person_at(room, 0.0, -70.0, 40.0);
    point& foot = *body->points[4];  // the +x foot, the b end of the +x shin (stick 3)
    foot.prev_y = -90.0;
    foot.y = -101.0;
    const double x = foot.x, z = foot.z;
    body->apply_bounds(foot, room);

    EXPECT_EQ(foot.prev_x, x);
    EXPECT_EQ(foot.prev_y, -97.0);
    EXPECT_EQ(foot.prev_z, z);
    EXPECT_EQ(foot.y, -93.0);
    EXPECT_EQ(foot.z, z + 1.0);
    ASSERT_EQ(body->points.size(), 12u);
    const point& copy = *body->points[11];
    EXPECT_EQ(body->sticks[3]->b, &copy);
    EXPECT_EQ(copy.x, foot.x);
    EXPECT_EQ(copy.y, -93.0);
    EXPECT_EQ(copy.z, z + 1.0);
    EXPECT_EQ(copy.prev_y, -97.0);
    // The first event of the person: a faceplant, and one drop of blood.
    EXPECT_TRUE(body->struck);
    EXPECT_EQ(room.score, 100);
    ASSERT_EQ(room.popups.size(), 1u);
    EXPECT_EQ(room.popups[0]->text, "FACEPLANT +100");
    EXPECT_EQ(room.blood_drops.size(), 1u);
}

TEST_F(person_step, a_point_already_at_the_wall_is_only_held_there) {
    auto body = scenes::person_at(room, 0.0, -70.0, 40.0);
    point& foot = *body->points[4];
    foot.prev_y = -97.0;
    foot.y = -100.5;  // pushed through the wall by a stick
    const double prev_x = foot.prev_x, prev_z = foot.prev_z, z = foot.z;
    body->apply_bounds(foot, room);
    EXPECT_EQ(foot.y, -97.0);
    EXPECT_EQ(foot.z, z);
    EXPECT_EQ(foot.prev_x, prev_x);
    EXPECT_EQ(foot.prev_y, -97.0);
    EXPECT_EQ(foot.prev_z, prev_z);
    EXPECT_EQ(body->points.size(), 11u);
    EXPECT_FALSE(body->struck);
    EXPECT_EQ(room.score, 0);
    EXPECT_TRUE(room.blood_drops.empty());
}

TEST_F(person_step, a_body_thrown_at_the_far_wall_faceplants_once_and_comes_back) {
    auto body = scenes::person_at(room, 0.0, -60.0, 60.0);
    scenes::set_velocity(*body, 0.0, -12.0, 0.0);
    double lowest_y = 0.0;
    for (int step = 0; step < 40; ++step) {
        body->update(room);
        for (const auto& p : body->points) lowest_y = std::min(lowest_y, p->y);
    }
    EXPECT_GE(lowest_y, -100.0);  // held at the wall, a stick may pull a point a little past -97
    EXPECT_EQ(room.score, 100);
    EXPECT_EQ(room.popups.size(), 1u);
    EXPECT_GT(body->points.size(), 11u) << "the rebound tears joints";
    // After the rebound the body's middle moves away from the wall.
    EXPECT_GT(body->points[2]->y - body->points[2]->prev_y, 0.0);
}

TEST_F(person_step, the_ledge_lifts_points_beyond_y_100_to_its_top) {
    struct case_ {
        double y, z, expected_z;
    };
    const case_ cases[] = {
        {105.0, 30.0, 40.0}, {105.0, 45.0, 45.0}, {100.0, 30.0, 30.0}, {130.0, -5.0, 40.0}};
    for (const case_& c : cases) {
        auto body = scenes::person_at(room, 0.0, 0.0, 50.0);
        point& p = *body->points[0];
        p.y = c.y;
        p.z = c.z;
        body->apply_bounds(p, room);
        EXPECT_EQ(p.z, c.expected_z) << "y " << c.y << " z " << c.z;
    }
}

TEST_F(person_step, sticks_settle_at_their_rest_length_over_0_985) {
    auto body = scenes::person_at(room, 0.0, 0.0, 60.0);
    for (auto& p : body->points) p->gravity = 0.0;
    for (int step = 0; step < 300; ++step) body->update(room);
    for (const auto& s : body->sticks) {
        const double length =
            std::sqrt(std::pow(s->b->x - s->a->x, 2) + std::pow(s->b->y - s->a->y, 2) +
                      std::pow(s->b->z - s->a->z, 2));
        EXPECT_NEAR(length, s->rest_length / 0.985, 1e-6);
    }
}

TEST_F(person_step, relax_keeps_a_settled_stick_lengthens_one_at_rest_and_skips_a_zero_one) {
    point a, b;
    stick s{&a, &b, 4.0};
    b.z = 4.0 / 0.985;
    s.relax();
    EXPECT_NEAR(a.z, 0.0, 1e-12);
    EXPECT_NEAR(b.z, 4.0 / 0.985, 1e-12);
    a.z = 0.0;

    b.z = 4.0;  // exactly the rest length: pushed 0.015 * 4 longer, half at each end
    s.relax();
    EXPECT_NEAR(a.z, -0.03, 1e-12);
    EXPECT_NEAR(b.z, 4.03, 1e-12);

    point c, d;  // two ends on one spot have no direction: nothing moves, nothing turns NaN
    c.x = d.x = 7.0;
    stick zero{&c, &d, 4.0};
    zero.relax();
    EXPECT_EQ(c.x, 7.0);
    EXPECT_EQ(d.x, 7.0);
    EXPECT_EQ(c.z, 0.0);
    EXPECT_EQ(d.z, 0.0);
}

TEST_F(person_step, a_heavier_end_moves_less) {
    point a, b;
    b.mass = 3.0;
    b.x = 10.0;
    stick s{&a, &b, 5.0};
    s.relax();
    // d = 9.85, r = (5 - 9.85) / 9.85; a moves 3/4 of the correction, b 1/4.
    EXPECT_NEAR(a.x, 0.75 * 4.85, 1e-12);
    EXPECT_NEAR(b.x, 10.0 - 0.25 * 4.85, 1e-12);
}

TEST_F(person_step, a_walk_of_45_units_arrives_in_23_steps_without_velocity) {
    auto body = scenes::person_at(room, -115.0, 45.0, 63.0, false);
    body->walking = true;
    body->walk_target_x = -115.0;
    body->walk_target_y = 90.0;
    body->walk_target_z = 63.0;
    body->walk_divisor = 10.0;
    int steps = 0;
    while (body->walking && steps < 100) {
        body->update(room);
        ++steps;
        for (const auto& p : body->points) {
            EXPECT_EQ(p->prev_x, p->x);
            EXPECT_EQ(p->prev_y, p->y);
            EXPECT_EQ(p->prev_z, p->z);
        }
    }
    EXPECT_EQ(steps, 23);
    EXPECT_NEAR(body->points[0]->y, 90.0 - 45.0 * std::pow(0.9, 23), 1e-9);
    EXPECT_EQ(body->points[0]->x, -115.0);
}

TEST_F(person_step, a_person_neither_launched_nor_walking_stays_put) {
    auto body = scenes::person_at(room, 50.0, 0.0, 63.0, false);  // beyond the removal line, too
    scenes::set_velocity(*body, 1.0, 1.0, 1.0);
    const auto before = scenes::person_at(room, 50.0, 0.0, 63.0, false);
    for (int step = 0; step < 20; ++step) body->update(room);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(body->points[i]->x, before->points[i]->x);
        EXPECT_EQ(body->points[i]->z, before->points[i]->z);
    }
    EXPECT_FALSE(body->removed);
    EXPECT_EQ(body->juggle_cooldown, -1);
}

TEST_F(person_step, removal_waits_for_every_point_to_pass_x_20) {
    auto body = scenes::person_at(room, 40.0, 0.0, 60.0);  // hands at x 30 and 50
    body->points[8]->x = body->points[8]->prev_x = 19.99;
    body->update(room);
    EXPECT_FALSE(body->removed);
    // Positions at the start of the step count: point 8 is at 20 now, moving on.
    body->points[8]->x = body->points[8]->prev_x = 20.0;
    body->update(room);
    EXPECT_TRUE(body->removed);
}

TEST_F(person_step, the_juggle_cooldown_counts_down_to_zero_and_stays) {
    auto body = scenes::person_at(room, 0.0, 0.0, 60.0, false);
    body->juggle_cooldown = 3;
    const int expected[] = {2, 1, 0, 0, 0};
    for (int value : expected) {
        body->update(room);
        EXPECT_EQ(body->juggle_cooldown, value);
    }
}

}  // namespace
