// Score room.popups: where they start, how they rise faster and faster, turn from red to yellow and
// fade, and that each lives exactly 100 passes, independently of the others.
#include <gtest/gtest.h>

#include "world/scenes.h"

namespace {

class popup_pass : public ::testing::Test {
protected:
    world room;  // the generator starts over from 1 once its line is built
    void SetUp() override { scenes::reset_game_state(room); }
};

TEST_F(popup_pass, a_popup_starts_red_at_the_point_moved_29_toward_the_window_wall) {
    point at;
    at.x = 10.0, at.y = -20.0, at.z = 30.0;
    char text[] = "JUGGLE X3 +600";
    room.spawn_popup(text, at);
    text[0] = '?';  // the popup keeps its own copy
    ASSERT_EQ(room.popups.size(), 1u);
    const popup& shown = *room.popups[0];
    EXPECT_EQ(shown.text, "JUGGLE X3 +600");
    EXPECT_EQ(shown.x, -19.0);
    EXPECT_EQ(shown.y, -20.0);
    EXPECT_EQ(shown.z, 30.0);
    EXPECT_EQ(shown.rise_speed, 0.0);
    EXPECT_EQ(shown.rise_accel, 0.04);
    EXPECT_EQ(shown.red, 255);
    EXPECT_EQ(shown.green, 0);
    EXPECT_EQ(shown.blue, 0);
    EXPECT_EQ(shown.alpha, 255);
}

TEST_F(popup_pass, lives_100_passes_ramping_to_yellow_then_fading_while_it_rises) {
    point at;
    at.z = 50.0;
    room.spawn_popup("BLOWN AWAY +300", at);
    struct case_ {
        int pass;
        int green, alpha;
    };
    const case_ ramp[] = {{1, 5, 255},    {2, 10, 255},   {50, 250, 255}, {51, 255, 250},
                          {52, 255, 245}, {75, 255, 130}, {99, 255, 10}};
    int pass = 0;
    for (const case_& c : ramp) {
        for (; pass < c.pass; ++pass) room.step_popups(nullptr);
        ASSERT_EQ(room.popups.size(), 1u) << "pass " << c.pass;
        const popup& shown = *room.popups[0];
        EXPECT_EQ(shown.green, c.green) << "pass " << c.pass;
        EXPECT_EQ(shown.alpha, c.alpha) << "pass " << c.pass;
        EXPECT_EQ(shown.red, 255);
        EXPECT_EQ(shown.blue, 0);
        // k passes raise it by 0.04 (0 + 1 + ... + (k - 1)) = 0.02 k (k - 1).
        EXPECT_NEAR(shown.z - 50.0, 0.02 * c.pass * (c.pass - 1), 1e-9) << "pass " << c.pass;
    }
    room.step_popups(nullptr);  // the 100th pass draws it at alpha 5, then retires it
    EXPECT_TRUE(room.popups.empty());
}

TEST_F(popup_pass, popups_move_on_their_own_and_a_retired_one_leaves_no_gap) {
    point first, second, third;
    first.z = 0.0;
    second.z = 100.0;
    room.spawn_popup("BLOWN AWAY +300", first);
    for (int i = 0; i < 40; ++i) room.step_popups(nullptr);
    room.spawn_popup("JUGGLE X2 +400", second);  // two events on one frame
    room.spawn_popup("JUGGLE X3 +600", third);
    for (int i = 0; i < 59; ++i) room.step_popups(nullptr);
    ASSERT_EQ(room.popups.size(), 3u);
    EXPECT_EQ(room.popups[0]->alpha, 10);

    room.step_popups(
        nullptr);  // the first one's 100th pass; the other two still move in the same pass
    ASSERT_EQ(room.popups.size(), 2u);
    EXPECT_EQ(room.popups[0]->text, "JUGGLE X2 +400");
    EXPECT_EQ(room.popups[1]->text, "JUGGLE X3 +600");
    EXPECT_NEAR(room.popups[0]->z, 100.0 + 0.02 * 60 * 59, 1e-9);
    EXPECT_NEAR(room.popups[1]->z, 0.02 * 60 * 59, 1e-9);
    EXPECT_EQ(room.popups[0]->alpha, room.popups[1]->alpha);
}

}  // namespace
