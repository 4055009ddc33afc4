// The frame's own state and the per-frame rules around the world's step: the game clock, the
// flood water, the input, the lever with its grab box, the aim and the shot. Plain functions over
// frame_state, so that a frame runs the same in the window, in a replay and in a test. The shell
// turns SDL's events into this state (shell/events.h). Depends on the world and the picture's size.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

#include "services/picture_size.h"

class world;

constexpr int game_seconds = 300;  // one game lasts five minutes
// The pointer never leaves the picture; one pixel of slack on each far edge.
constexpr std::uint16_t pointer_max_x = picture_width, pointer_max_y = picture_height;

// Local to the frame loop; reset once, after the intro.
struct frame_state {
    int seconds_left = game_seconds;  // never below 0; 0 means the game is over
    std::time_t last_second = 0;      // when the clock last ticked
    double water_speed = 0.0;         // per-frame change of water_level
    bool space_held = false;          // forced true once the game is over
    double mouse_x = 0.0;             // last pointer position in window pixels, y downward
    double mouse_y = 0.0;
    bool mouse_down = false;      // left button held
    bool mouse_was_down = false;  // mouse_down at the end of the previous frame
    double lever_offset = 0.0;    // how far the handle is pulled, 0..600 pixels
    bool lever_grabbed = false;   // the handle is being dragged
    bool may_shoot = true;        // false on a frame the button is held inside the grab box
    int shot_frames = 0;          // frames of the current shot still to cast
    double gun_yaw = 0.0;         // aim of the shotgun in degrees, from the pointer
    double gun_pitch = 0.0;
};

// One play frame's input as the frame loop consumes it: the pointer, the left button and Space
// as the frame's events leave them, whether the game clock ticked, and whether the player left
// the game during the frame (Escape or the window's close button). This is what a recorded game
// keeps of every frame; with the seed it is the whole game.
struct frame_input {
    std::uint16_t mouse_x = 0, mouse_y = 0;  // window pixels, y downward
    bool mouse_down = false;
    bool space_held = false;
    bool clock_ticked = false;
    bool quit = false;
};

// The clock's reading: true when the wall clock has moved on from last_second. read_clock is read
// once to compare and once more to remember, as the wall clock may move between the two.
bool clock_moved_on(frame_state& state, std::time_t (*read_clock)());
// Ticks the clock once when the wall clock has moved on. Returns whether it ticked.
bool tick_clock(frame_state& state, std::time_t (*read_clock)());
// The tick itself: one second less, never below 0. A replay ticks where the recording did.
void tick_once(frame_state& state);

// The frame's input as the events have left the state, the pointer held to the picture.
frame_input input_of(const frame_state& state, bool clock_ticked, bool quit);
// Puts a recorded frame's pointer, button and Space into the state, in place of the events.
void apply_input(frame_state& state, const frame_input& input);

// Space raises the flood (snapping it to the floor first), letting go sinks it.
void move_water(frame_state& state, double& level);

// The lever while the game runs, the forced flood once it is over. Returns the launch force
// (offset / 10) on the frame a drag is released.
std::optional<double> work_lever(frame_state& state);

// The shotgun's aim from the pointer.
void aim_gun(frame_state& state);

// Clears the world's shot, starts a shot on a fresh press (a blast asked for) and casts one
// randomly spread pellet segment on each of the shot's six frames, from the world's generator.
void cast_shot(frame_state& state, world& game);
