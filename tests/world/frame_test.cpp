// The frame's rules driven frame by frame without a window: the clock, the flood water, the
// lever and the shot.
#include <gtest/gtest.h>

#include <cmath>

#include "world/frame.h"
#include "world/world.h"

namespace {

// ---- clock -----------------------------------------------------------------------------------
std::time_t fake_now = 0;
// Handed to tick_clock as its time source, so a test moves time by assigning fake_now and no
// result depends on how fast the test runs.
std::time_t fake_clock() {
    return fake_now;
}

TEST(Clock, TicksOncePerChangeOfSecondAndNeverBelowZero) {
    frame_state state;
    fake_now = 1000;
    // Equal to the fake time, so the first call sees no change of second; a different value here
    // would cost a tick at once.
    state.last_second = 1000;
    EXPECT_FALSE(tick_clock(state, fake_clock));
    EXPECT_EQ(state.seconds_left, 300) << "no tick while the second stands";

    fake_now = 1001;
    EXPECT_TRUE(tick_clock(state, fake_clock));
    EXPECT_FALSE(tick_clock(state, fake_clock));
    EXPECT_EQ(state.seconds_left, 299) << "one tick per change of second";

    fake_now = 1009;  // a frame that took eight seconds still lowers the clock by one
    tick_clock(state, fake_clock);
    EXPECT_EQ(state.seconds_left, 298);
    EXPECT_EQ(state.last_second, 1009);

    // The second changes again, from 1009 to 1010, so it is the floor at 0 that keeps the count
    // from going to -1.
    state.seconds_left = 0;
    fake_now = 1010;
    tick_clock(state, fake_clock);
    EXPECT_EQ(state.seconds_left, 0);
}

// ---- flood water -----------------------------------------------------------------------------
TEST(FloodWater, SpaceSnapsToTheFloorThenRisesAtTwoThousandthsPerFrameSquared) {
    frame_state state;
    double level = -100.0;
    state.space_held = true;
    // Coming up from below the floor takes one held frame and gives no speed, so the ten frames
    // that follow start from a standstill and end at speed 0.02 and level 0.11.
    move_water(state, level);
    EXPECT_EQ(level, 0.0);
    EXPECT_EQ(state.water_speed, 0.0);

    // Net +0.002 per frame per frame: after n frames the level is 0.002 n (n + 1) / 2.
    for (int n = 1; n <= 10; ++n) move_water(state, level);
    EXPECT_NEAR(state.water_speed, 0.02, 1e-12);
    EXPECT_NEAR(level, 0.002 * 10 * 11 / 2, 1e-12);
}

TEST(FloodWater, StopsAtExactlyThirtyAndSinksWithoutBound) {
    frame_state state;
    double level = 0.0;
    state.space_held = true;
    // Far more frames than the rise needs: without the stop the level would pass 30 at about frame
    // 173 and end near 1001.
    for (int frame = 0; frame < 1000; ++frame) move_water(state, level);
    EXPECT_EQ(level, 30.0);

    state.space_held = false;
    // The formula holds only if the stop at 30 also cleared the rising speed. The sinking speed
    // reaches 5 a frame by the end, so the cap of 2 on rising must not apply here; with it the
    // level would end far above -2472.5.
    for (int frame = 0; frame < 1000; ++frame) move_water(state, level);
    // 30 - 0.005 n (n + 1) / 2 after n frames of sinking, from a standstill at 30.
    EXPECT_NEAR(level, 30.0 - 0.005 * 1000 * 1001 / 2, 1e-6);
    EXPECT_LT(level, -2000.0);
}

TEST(FloodWater, SpeedIsCappedAtTwo) {
    frame_state state;
    double level = 1.0;
    state.water_speed = 5.0;
    state.space_held = true;
    // The speed is cut to 2 before it is added to the level, which is why 1 becomes 3 and not
    // something past 6.
    move_water(state, level);
    EXPECT_EQ(state.water_speed, 2.0);
    EXPECT_EQ(level, 3.0);
}

// ---- lever -----------------------------------------------------------------------------------
struct grab_case {
    // The lever's offset before the frame, then the pointer's position; the button is down in each
    // case.
    double offset, x, y;
    bool grabs;
};

// The box travels with the lever: x must lie strictly between offset + 20 and offset + 84, y
// strictly between 380 and 420. With an offset of 100 it spans 120 to 184, so x = 152 grabs and x
// = 52, good at offset 0, misses.
TEST(Lever, GrabBoxIsTheUpperFortyPixelsOfTheHandleWithStrictEdges) {
    const grab_case cases[] = {
        {0, 52, 400, true},   {0, 20, 400, false}, {0, 20.5, 400, true},  {0, 84, 400, false},
        {0, 83.9, 400, true}, {0, 52, 380, false}, {0, 52, 380.5, true},  {0, 52, 420, false},
        {0, 52, 430, false},  {0, 52, 444, false}, {100, 152, 400, true}, {100, 52, 400, false},
    };
    for (const grab_case& c : cases) {
        frame_state state;
        state.lever_offset = c.offset;
        state.mouse_x = c.x;
        state.mouse_y = c.y;
        state.mouse_down = true;
        EXPECT_FALSE(work_lever(state).has_value());
        EXPECT_EQ(state.lever_grabbed, c.grabs) << c.offset << " " << c.x << " " << c.y;
        // The same press must not both pull the lever and fire, so a grab takes the right to shoot
        // away in the same call.
        EXPECT_EQ(state.may_shoot, !c.grabs);
    }
}

TEST(Lever, DragClampsAndReleaseLaunchesWithTheOffsetOverTenThenSpringsBack) {
    frame_state state;
    state.mouse_x = 52;
    state.mouse_y = 400;
    state.mouse_down = true;
    work_lever(state);
    ASSERT_TRUE(state.lever_grabbed);

    state.mouse_x = 639;  // the pointer's rightmost pixel
    state.mouse_y = 470;  // far outside the box: the drag goes on
    EXPECT_FALSE(work_lever(state).has_value());
    // The offset is the pointer's x less 52, the middle of the handle at rest: 639 - 52 = 587.
    EXPECT_EQ(state.lever_offset, 587);
    // The right to shoot follows the pointer's place and not the grab: it is back once the pointer
    // has left the box, though the drag goes on.
    EXPECT_TRUE(state.may_shoot);

    state.mouse_x = 10;
    work_lever(state);
    EXPECT_EQ(state.lever_offset, 0) << "clamped at the left end";

    // The pointer moves in the same frame as the release. The last offset was 0, so the force of
    // (400 - 52) / 10 = 34.8 shows that the release frame reads the pointer before it launches.
    state.mouse_x = 400;
    state.mouse_down = false;
    const auto force = work_lever(state);
    ASSERT_TRUE(force.has_value());
    EXPECT_DOUBLE_EQ(*force, 34.8);
    EXPECT_FALSE(state.lever_grabbed);
    EXPECT_EQ(state.lever_offset, 0);

    EXPECT_FALSE(work_lever(state).has_value()) << "one release, one launch";
}

// Grabbing looks at the button being down, not at the moment it went down: the press begins away
// from the handle and is never let go.
TEST(Lever, AHeldButtonMovedOntoTheHandleGrabsIt) {
    frame_state state;
    state.mouse_down = true;
    state.mouse_x = 300;
    state.mouse_y = 200;
    work_lever(state);
    EXPECT_FALSE(state.lever_grabbed);
    state.mouse_x = 40;
    state.mouse_y = 390;
    work_lever(state);
    EXPECT_TRUE(state.lever_grabbed);
}

TEST(Lever, FrozenOnceTheGameIsOverAndTheFloodForced) {
    frame_state state;
    state.mouse_x = 52;
    state.mouse_y = 400;
    state.mouse_down = true;
    work_lever(state);
    ASSERT_TRUE(state.lever_grabbed);
    // The grab has to be made while the clock still runs. From 0 on, work_lever ignores the
    // release, holds space down so that move_water raises the flood, and gives back the right to
    // shoot although the pointer is still in the box.
    state.seconds_left = 0;
    state.mouse_down = false;
    EXPECT_FALSE(work_lever(state).has_value());
    EXPECT_TRUE(state.lever_grabbed) << "a grab in progress never launches";
    EXPECT_TRUE(state.space_held);
    EXPECT_TRUE(state.may_shoot);
}

// ---- shot ------------------------------------------------------------------------------------
constexpr double pi = 3.141592653589793;

// A frame without a shot leaves the segment all zeros, and the exact comparison is enough: a cast
// segment starts at (30, 0, 95), so it can't be mistaken for none.
bool is_zero(const segment& ray) {
    return ray.start.x == 0 && ray.start.y == 0 && ray.start.z == 0 && ray.end.x == 0 &&
           ray.end.y == 0 && ray.end.z == 0;
}

// Runs one frame's shot step the way the loop does: aim, cast, remember the button.
void shot_frame(frame_state& state, world& room) {
    aim_gun(state);
    cast_shot(state, room);
    // Must come last: cast_shot finds a press by the button being down now and up the frame
    // before, so remembering it earlier would hide each press.
    state.mouse_was_down = state.mouse_down;
}

TEST(Shot, AimFollowsThePointer) {
    frame_state state;
    state.mouse_x = 320;
    state.mouse_y = 240;
    aim_gun(state);
    EXPECT_DOUBLE_EQ(state.gun_yaw, 180);
    EXPECT_DOUBLE_EQ(state.gun_pitch, -40);
    state.mouse_x = 0;
    state.mouse_y = 480;
    aim_gun(state);
    // Six pixels turn the gun one degree sideways and five tilt it one degree: y = 480 gives -(480
    // - 240) / 5 - 40 = -88.
    EXPECT_DOUBLE_EQ(state.gun_yaw, 180 + 320.0 / 6);
    EXPECT_DOUBLE_EQ(state.gun_pitch, -88);
}

TEST(Shot, APressCastsSixSpreadSegmentsWithTheRecordedEndPoints) {
    frame_state state;
    world room;
    const segment& ray = room.shot;
    state.mouse_x = 200;
    state.mouse_y = 100;
    state.mouse_down = true;

    // The generator's draws: the shot sound's variant, then r1 and r2 on each frame.
    room.random.seed(7);
    const int r0 = room.random.next();  // the shot sound's variant
    int r[12];
    for (int& value : r) value = room.random.next();
    // Rewound so that the game draws the same thirteen numbers: one for the sound on the press,
    // then two for each of the six casts. Seeding after the world is built keeps whatever its
    // construction drew out of the count.
    room.random.seed(7);

    for (int frame = 0; frame < 6; ++frame) {
        shot_frame(state, room);
        if (frame == 0) {
            ASSERT_EQ(room.sounds.size(), 1u) << "a press asks for a blast";
            EXPECT_EQ(room.sounds[0].cue, sound_cue::shoot);
            EXPECT_EQ(room.sounds[0].variant, r0 % 5);
        }
        const double yaw = 180 - (200 - 320) / 6.0, pitch = -(100 - 240) / 5.0 - 40;
        // A draw of 0 turns the aim by -6 degrees and one of 32767 by +6, around a yaw of 200 and
        // a pitch of -12 for this pointer.
        const double a = (yaw + 12.0 * r[2 * frame] / 32767 - 6) / 180 * pi;
        const double b = (pitch + 12.0 * r[2 * frame + 1] / 32767 - 6) / 180 * pi;
        EXPECT_EQ(ray.start.x, 30);
        EXPECT_EQ(ray.start.y, 0);
        EXPECT_EQ(ray.start.z, 95);
        EXPECT_DOUBLE_EQ(ray.end.x, 30 + 200 * std::cos(a) * std::cos(b)) << frame;
        EXPECT_DOUBLE_EQ(ray.end.y, 200 * std::sin(a)) << "no cos b on y";
        EXPECT_DOUBLE_EQ(ray.end.z, 95 + 200 * std::sin(b));
    }
    // The button is still down, but that is no new press, and the sixth segment must be cleared or
    // it would go on hitting.
    shot_frame(state, room);
    EXPECT_TRUE(is_zero(ray)) << "the seventh frame casts nothing";
}

TEST(Shot, SpreadStaysWithinSixDegreesAndPinnedForOneSeed) {
    frame_state state;
    world room;
    const segment& ray = room.shot;
    state.mouse_x = 320;
    state.mouse_y = 240;
    state.mouse_down = true;
    room.random.seed(12345);
    shot_frame(state, room);
    // The gun points along negative x, where atan2 jumps between 180 and -180; taking the absolute
    // value first folds both sides together. This seed gives about 177, so 3 degrees off.
    const double heading = std::atan2(ray.end.y, ray.end.x - 30) * 180 / pi;
    EXPECT_LE(std::fabs(std::fabs(heading) - 180), 6.0);
    // Recorded for this seed (worked out apart from the game): the generator and the formula.
    EXPECT_NEAR(ray.end.x, -127.684405541, 1e-8);
    EXPECT_NEAR(ray.end.y, 8.173451108, 1e-8);
    EXPECT_NEAR(ray.end.z, -27.857771348, 1e-8);
}

TEST(Shot, PressRulesHoldReleaseAndTheEndOfTheGame) {
    world room;
    const segment& ray = room.shot;
    {
        frame_state state;  // held down from an earlier frame: no new shot
        state.mouse_down = true;
        state.mouse_was_down = true;
        shot_frame(state, room);
        EXPECT_TRUE(is_zero(ray));
    }
    {
        frame_state state;  // pressed and released within one frame's events
        shot_frame(state, room);
        EXPECT_TRUE(is_zero(ray));
    }
    {
        frame_state state;  // the clock reached 0: no shot starts
        state.seconds_left = 0;
        state.mouse_down = true;
        shot_frame(state, room);
        EXPECT_TRUE(is_zero(ray));
    }
    {
        frame_state state;  // a press inside the grab box grabs instead of firing
        state.mouse_down = true;
        state.mouse_x = 52;
        state.mouse_y = 400;
        // Has to run before the shot step, since it is what clears may_shoot for this press.
        work_lever(state);
        shot_frame(state, room);
        EXPECT_TRUE(is_zero(ray));
    }
}

TEST(Shot, ARepressRestartsTheCountAndAShotUnderWayFinishesAfterTheClock) {
    frame_state state;
    world room;
    const segment& ray = room.shot;
    state.mouse_down = true;
    shot_frame(state, room);
    shot_frame(state, room);
    EXPECT_EQ(state.shot_frames, 4);
    state.mouse_down = false;
    // The release does not stop the shot, but it lets the next frame count as a new press.
    shot_frame(state, room);
    state.mouse_down = true;
    shot_frame(state, room);
    EXPECT_EQ(state.shot_frames, 5) << "restarted at 6 and cast once";

    state.seconds_left = 0;
    state.mouse_down = false;
    // Five casts were left when the clock ran out, and neither the clock nor the raised button
    // cuts them short.
    for (int frame = 0; frame < 5; ++frame) {
        shot_frame(state, room);
        EXPECT_FALSE(is_zero(ray)) << frame;
    }
    shot_frame(state, room);
    EXPECT_TRUE(is_zero(ray));
}

}  // namespace
