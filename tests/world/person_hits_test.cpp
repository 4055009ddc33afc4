// Pellets against bodies and the scores they earn: the 25 samples of a segment, points hit twice
// and copies hit in the pass that made them, people in line who are never hit, pinned points that
// bleed but hold, and the scoring sequences of first hits, faceplants, spikes and juggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/scenes.h"

namespace {

class person_hits : public ::testing::Test {
protected:
    // The world the bodies are hit in: its shot, score, popups, drops and generator. Its own
    // people in line are never hit here; the generator starts over from 1 once they are built.
    world room;
    void SetUp() override { scenes::reset_game_state(room); }

    // A pellet along +x whose first sample lies 2 units above p and whose later samples are 20
    // units apart: only p is within reach, of the first sample only.
    void shoot_above(const point& p) {
        room.shot = segment{{p.x, p.y, p.z + 2.0}, {p.x + 500.0, p.y, p.z + 2.0}};
    }

    // A launched body high above the room that does not fall, so that it is never "low".
    std::unique_ptr<person> floating_body() {
        auto body = scenes::person_at(room, 0.0, 0.0, 200.0);
        for (auto& p : body->points) p->gravity = 0.0;
        return body;
    }
};

TEST_F(person_hits, a_frame_without_a_pellet_tests_nothing) {
    auto body = scenes::person_at(room, 30.0, 0.0, 95.0);  // right at the muzzle
    room.random.seed(9);
    body->apply_shot(room);
    const int next = room.random.next();
    EXPECT_EQ(body->points.size(), 11u);
    EXPECT_FALSE(body->struck);
    EXPECT_TRUE(room.blood_drops.empty());
    room.random.seed(9);
    EXPECT_EQ(next, room.random.next()) << "no number drawn";
}

TEST_F(person_hits, the_segment_is_sampled_25_times_and_its_end_is_not_tested) {
    // A 250-unit pellet along +x: samples at 0, 10, ..., 240; its end is at 250. The head top of
    // a body far above stands in for a lone point (a hit on it tears nothing).
    struct case_ {
        double x;  // where the head top stands along the pellet
        int hits;
    };
    const case_ cases[] = {{-5.4, 1}, {-5.5, 0}, {245.4, 1}, {255.4, 0}, {250.0, 0}};
    for (const case_& c : cases) {
        scenes::reset_game_state(room);
        auto body = scenes::person_at(room, 0.0, 0.0, 500.0);
        point& head = *body->points[0];
        head.x = c.x;
        head.z = 0.0;
        room.shot = segment{{0, 0, 0}, {250, 0, 0}};
        body->apply_shot(room);
        EXPECT_DOUBLE_EQ(head.z, 2.0 * c.hits) << "head at x " << c.x;
        EXPECT_EQ(body->points.size(), 11u);
    }
}

TEST_F(person_hits, a_point_between_two_close_samples_is_hit_by_both) {
    // A 200-unit pellet has samples 8 apart; the head top at 4 is within reach of 0 and of 8,
    // even after the first knock has moved it to (3.5, 2).
    auto body = scenes::person_at(room, 0.0, 0.0, 500.0);
    point& head = *body->points[0];
    head.x = head.prev_x = 4.0;
    head.z = head.prev_z = 0.0;
    room.shot = segment{{0, 0, 0}, {200, 0, 0}};
    body->apply_shot(room);
    EXPECT_DOUBLE_EQ(head.x, 3.0);
    EXPECT_DOUBLE_EQ(head.z, 4.0);
    EXPECT_EQ(room.score, 300) << "the second hit of a pellet is no juggle";
}

TEST_F(person_hits, copies_made_by_a_hit_are_tested_by_the_same_pass) {
    // The neck sits 3 below the first sample. The hit knocks it by (-0.5, +2) and tears the head
    // off onto a copy at the same spot; the copy is tested next in the same pass, hit, knocked and
    // torn again, until a copy is knocked out of reach: four copies are hit, the fifth is not.
    auto body = scenes::person_at(room, 0.0, 0.0, 500.0);
    point& neck = *body->points[1];
    neck.x = neck.y = 0.0;
    neck.z = -3.0;
    room.shot = segment{{0, 0, 0}, {500, 0, 0}};
    body->apply_shot(room);
    ASSERT_EQ(body->points.size(), 16u);
    EXPECT_EQ(body->sticks[0]->b, body->points[15].get());
    const double expected_z[] = {-1.0, 1.0, 3.0, 5.0, 7.0};
    const point* hit_order[] = {&neck, body->points[11].get(), body->points[12].get(),
                                body->points[13].get(), body->points[14].get()};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(hit_order[i]->z, expected_z[i]) << "hit " << i;
        EXPECT_DOUBLE_EQ(hit_order[i]->x, -0.5 * (i + 1)) << "hit " << i;
    }
    EXPECT_DOUBLE_EQ(body->points[15]->z, 7.0) << "the last copy stands where the last hit left";
    EXPECT_EQ(neck.pinned, false);
}

TEST_F(person_hits, the_first_hit_blows_the_person_away_and_tears_the_joint) {
    auto body = scenes::person_at(room, 0.0, 0.0, 60.0);
    point& knee = *body->points[3];
    const double x = knee.x, y = knee.y, z = knee.z;
    body->hit(knee, room);
    EXPECT_TRUE(body->struck);
    EXPECT_EQ(body->juggle_count, 1);
    EXPECT_EQ(body->juggle_cooldown, 10);
    EXPECT_EQ(room.score, 300);
    ASSERT_EQ(room.popups.size(), 1u);
    EXPECT_EQ(room.popups[0]->text, "BLOWN AWAY +300");
    EXPECT_GE(room.blood_drops.size(), 1u);
    EXPECT_LE(room.blood_drops.size(), 2u);
    EXPECT_DOUBLE_EQ(knee.x, x - 0.5);
    EXPECT_EQ(knee.y, y);
    EXPECT_DOUBLE_EQ(knee.z, z + 2.0);
    ASSERT_EQ(body->points.size(), 12u);
    EXPECT_EQ(body->sticks[2]->b, body->points[11].get()) << "the thigh lets go of the knee";
    EXPECT_EQ(body->sticks[3]->a, &knee) << "the shin keeps it";
}

TEST_F(person_hits, a_hit_on_the_head_top_knocks_it_and_tears_nothing) {
    auto body = scenes::person_at(room, 0.0, 0.0, 60.0);
    body->hit(*body->points[0], room);
    EXPECT_EQ(body->points.size(), 11u);
    EXPECT_DOUBLE_EQ(body->points[0]->z, 62.0);
}

TEST_F(person_hits, one_or_two_drops_per_hit_as_the_generator_says) {
    int seen[3] = {0, 0, 0};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        scenes::reset_game_state(room, seed);
        auto body = scenes::person_at(room, 0.0, 0.0, 60.0);
        body->struck = true;
        room.random.seed(seed);
        room.random.next();  // the hit sound's variant
        const std::size_t expected = 1 + room.random.next() % 2;
        room.random.seed(seed);
        body->hit(*body->points[5], room);
        EXPECT_EQ(room.blood_drops.size(), expected) << "seed " << seed;
        if (room.blood_drops.size() <= 2) ++seen[room.blood_drops.size()];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(person_hits, a_person_in_line_is_never_hit) {
    auto body = scenes::person_at(room, -115.0, 90.0, 63.0, false);
    shoot_above(*body->points[0]);
    body->update(room);
    EXPECT_FALSE(body->struck);
    EXPECT_EQ(body->points.size(), 11u);
    EXPECT_TRUE(room.blood_drops.empty());
    EXPECT_EQ(room.score, 0);
}

TEST_F(person_hits, a_pinned_point_bleeds_and_scores_but_holds) {
    auto body = floating_body();
    body->struck = true;
    body->juggle_count = 1;
    body->juggle_cooldown = 0;
    point& knee = *body->points[3];
    knee.pinned = true;
    knee.pin_x = knee.x, knee.pin_y = knee.y, knee.pin_z = knee.z;
    const double x = knee.x, z = knee.z;
    shoot_above(knee);
    body->apply_shot(room);
    EXPECT_EQ(knee.x, x);
    EXPECT_EQ(knee.z, z);
    EXPECT_EQ(body->points.size(), 11u);
    EXPECT_EQ(room.score, 400);
    EXPECT_EQ(body->juggle_count, 2);
    ASSERT_FALSE(room.blood_drops.empty());
    for (const auto& drop : room.blood_drops) EXPECT_EQ(drop->age, 10000);
}

// One shot per listed step at the head top of a body floating high above the room, with what
// each step adds to the score and the popup it makes ("" for none).
struct scored_step {
    int step;
    int points;
    const char* popup;
};

void run_sequence(world& room, person& body, const std::vector<scored_step>& steps) {
    int step = 1;
    for (const scored_step& expected : steps) {
        for (; step < expected.step; ++step) body.update(room);
        const std::int32_t before = room.score;
        const std::size_t popups_before = room.popups.size();
        // A pellet only on this step; its first sample 2 above the head top.
        const point& head = *body.points[0];
        room.shot = segment{{head.x, head.y, head.z + 2.0}, {head.x + 500.0, head.y, head.z + 2.0}};
        body.update(room);
        scenes::clear_shot(room);
        ++step;
        EXPECT_EQ(room.score - before, expected.points) << "step " << expected.step;
        if (expected.popup[0] == '\0') {
            EXPECT_EQ(room.popups.size(), popups_before) << "step " << expected.step;
        } else if (room.popups.size() == popups_before + 1) {
            EXPECT_EQ(room.popups.back()->text, expected.popup) << "step " << expected.step;
        } else {
            ADD_FAILURE() << "step " << expected.step << " made no single popup";
        }
    }
}

TEST_F(person_hits, a_first_hit_then_juggles_of_two_three_four_every_tenth_step) {
    auto body = floating_body();
    run_sequence(room, *body,
                 {
                     {1, 300, "BLOWN AWAY +300"},
                     {5, 0, ""},   // the cooldown runs
                     {10, 0, ""},  // nine steps after: still 1 left
                     {11, 400, "JUGGLE X2 +400"},
                     {12, 0, ""},
                     {21, 600, "JUGGLE X3 +600"},
                     {40, 800, "JUGGLE X4 +800"},
                 });
    EXPECT_EQ(body->juggle_count, 4);
    EXPECT_EQ(room.max_juggle, 4);
}

TEST_F(person_hits, a_faceplant_then_juggles_of_one_and_two) {
    auto body = floating_body();
    body->wall_impact(*body->points[5], room);
    EXPECT_EQ(room.score, 100);
    EXPECT_EQ(room.popups.back()->text, "FACEPLANT +100");
    run_sequence(room, *body,
                 {
                     {9, 0, ""},
                     {10, 200, "JUGGLE X1 +200"},
                     {20, 400, "JUGGLE X2 +400"},
                 });
    EXPECT_EQ(room.max_juggle, 2);
}

TEST_F(person_hits, a_person_struck_first_by_the_spikes_never_juggles) {
    auto body = floating_body();
    body->struck = true;  // as a spike leaves it: the juggle fields untouched
    run_sequence(room, *body, {{1, 0, ""}, {11, 0, ""}, {21, 0, ""}, {50, 0, ""}});
    EXPECT_EQ(body->juggle_cooldown, -1);
}

TEST_F(person_hits, a_faceplant_after_the_first_event_only_bleeds) {
    auto body = floating_body();
    body->struck = true;
    const int next_draw = (room.random.seed(5), room.random.next());
    room.random.seed(5);
    body->wall_impact(*body->points[0], room);
    EXPECT_EQ(room.score, 0);
    EXPECT_TRUE(room.popups.empty());
    ASSERT_EQ(room.blood_drops.size(), 1u);
    // No sound: the drop's first jitter is the very next number.
    EXPECT_DOUBLE_EQ(room.blood_drops[0]->p.prev_x - body->points[0]->prev_x,
                     2.0 * next_draw / random_max - 1.0);
}

TEST_F(person_hits, a_juggle_needs_the_point_above_13_and_the_body_up_a_step_earlier) {
    struct case_ {
        double z;
        bool low;
        bool juggles;
    };
    const case_ cases[] = {{13.0, false, false}, {13.001, false, true}, {40.0, true, false}};
    for (const case_& c : cases) {
        scenes::reset_game_state(room);
        auto body = scenes::person_at(room, 0.0, 0.0, 60.0);
        body->struck = true;
        body->juggle_count = 2;
        body->juggle_cooldown = 0;
        body->low = c.low;
        point& hand = *body->points[10];
        hand.z = c.z;
        body->hit(hand, room);
        EXPECT_EQ(room.score, c.juggles ? 600 : 0) << "z " << c.z << " low " << c.low;
        EXPECT_EQ(body->juggle_count, c.juggles ? 3 : 2);
    }
}

TEST_F(person_hits, max_juggle_only_grows) {
    room.max_juggle = 5;
    auto body = floating_body();
    body->struck = true;
    body->juggle_count = 1;
    body->juggle_cooldown = 0;
    body->hit(*body->points[0], room);
    EXPECT_EQ(body->juggle_count, 2);
    EXPECT_EQ(room.max_juggle, 5);
    body->juggle_count = 5;
    body->juggle_cooldown = 0;
    body->hit(*body->points[0], room);
    EXPECT_EQ(room.max_juggle, 6);
    EXPECT_EQ(room.popups.back()->text, "JUGGLE X6 +1200");
}

}  // namespace
