// The frame loop's own state and the per-frame rules that need no window: the game clock, the
// flood water, the events, the lever with its grab box, the aim and the shot. The SDL event pump,
// the drawing and the buffer swap in game.cpp stay a thin layer around these.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <ctime>
#include <optional>

struct segment;

constexpr int game_seconds = 300;  // one game lasts five minutes
// The pointer never leaves the 640 x 480 picture; one pixel of slack on each far edge.
constexpr std::uint16_t pointer_max_x = 640, pointer_max_y = 480;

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
    double crosshair_angle = 0.0;  // spin of the crosshair in degrees, advanced by the HUD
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

// Step 1's reading: true when the wall clock has moved on from last_second. read_clock is read
// once to compare and once more to remember, as the wall clock may move between the two.
bool clock_moved_on(frame_state& state, std::time_t (*read_clock)());
// Step 1: ticks the clock once when the wall clock has moved on. Returns whether it ticked.
bool tick_clock(frame_state& state, std::time_t (*read_clock)());
// The tick itself: one second less, never below 0. A replay ticks where the recording did.
void tick_once(frame_state& state);

// The frame's input as the events have left the state, the pointer held to the picture.
frame_input input_of(const frame_state& state, bool clock_ticked, bool quit);
// Puts a recorded frame's pointer, button and Space into the state, in place of the events.
void apply_input(frame_state& state, const frame_input& input);

// Step 3: Space raises the flood (snapping it to the floor first), letting go sinks it.
void move_water(frame_state& state, double& level);

enum class event_result { go_on, quit, toggle_fullscreen };
// Step 4, one event: Escape and closing the window quit; Alt+Enter asks to switch between window
// and fullscreen; Space, the pointer and the left button change the state; everything else is
// ignored.
event_result apply_event(frame_state& state, const SDL_Event& event);

// Step 5: the lever while the game runs, the forced flood once it is over. Returns the launch
// force (offset / 10) on the frame a drag is released.
std::optional<double> work_lever(frame_state& state);

// Step 8: the shotgun's aim from the pointer.
void aim_gun(frame_state& state);

// Step 9: clears the segment, starts a shot on a fresh press and casts one randomly spread
// pellet segment on each of the shot's six frames.
void cast_shot(frame_state& state, segment& ray);

// Ends the process at once with status 0, from inside event handling (Escape, window closed).
[[noreturn]] void quit_game();
