// The per-frame rules around the world's step: clock, flood water, input, lever, aim and shot.
// Plain functions over frame_state, so that tests drive whole frames without a window. Depends on
// the world (its shot, its generator, the sounds it asks for) and the game's own trigonometry.
#include "world/frame.h"

#include <algorithm>
#include <cmath>

#include "services/trig.h"
#include "world/controls.h"
#include "world/world.h"

namespace {
// Flood water, per frame and per frame squared.
constexpr double water_sink = 0.005;   // pulls the water down every frame
constexpr double water_raise = 0.007;  // pushes it up while Space is held: net +0.002
constexpr double water_top_speed = 2.0;
constexpr double water_top = 30.0;  // the flood never rises above this height

// Only the handle's upper 40 pixels grab it. The pointer holds a dragged handle at its centre.
constexpr double grab_top = handle_top;
constexpr double grab_bottom = handle_top + 40.0;
constexpr double drag_centre = handle_margin + handle_size / 2;
constexpr double launch_divisor = 10.0;  // lever pixels per unit of launch force

// The shot: six frames of pellets from the gun's muzzle, spread up to 6 degrees either way.
constexpr int shot_length_frames = 6;
constexpr double pellet_reach = 200.0;
constexpr double spread_degrees = 6.0;
constexpr double pi = 3.141592653589793;

void drag(frame_state& state) {
    state.lever_offset = std::clamp(state.mouse_x - drag_centre, 0.0, lever_travel);
}

bool in_grab_box(const frame_state& state) {
    return state.lever_offset + handle_margin < state.mouse_x &&
           state.mouse_x < state.lever_offset + handle_margin + handle_size &&
           grab_top < state.mouse_y && state.mouse_y < grab_bottom;
}
}  // namespace

bool clock_moved_on(frame_state& state, std::time_t (*read_clock)()) {
    if (read_clock() == state.last_second) return false;
    state.last_second = read_clock();
    return true;
}

bool tick_clock(frame_state& state, std::time_t (*read_clock)()) {
    if (!clock_moved_on(state, read_clock)) return false;
    tick_once(state);
    return true;
}

void tick_once(frame_state& state) {
    state.seconds_left = std::max(state.seconds_left - 1, 0);
}

frame_input input_of(const frame_state& state, bool clock_ticked, bool quit) {
    // The pointer only ever holds whole pixels: SDL reports them so. Held to the picture, it is
    // what a recording keeps and what the frame plays, live or replayed.
    return {static_cast<std::uint16_t>(std::clamp(state.mouse_x, 0.0, double{pointer_max_x})),
            static_cast<std::uint16_t>(std::clamp(state.mouse_y, 0.0, double{pointer_max_y})),
            state.mouse_down,
            state.space_held,
            clock_ticked,
            quit};
}

void apply_input(frame_state& state, const frame_input& input) {
    state.mouse_x = input.mouse_x;
    state.mouse_y = input.mouse_y;
    state.mouse_down = input.mouse_down;
    state.space_held = input.space_held;
}

void move_water(frame_state& state, double& level) {
    state.water_speed -= water_sink;
    if (state.space_held) {
        state.water_speed = std::min(state.water_speed + water_raise, water_top_speed);
        if (level < 0.0) {  // the flood starts at the floor, however low the water had sunk
            level = 0.0;
            state.water_speed = 0.0;
            return;
        }
    }
    level += state.water_speed;
    if (level > water_top) {
        level = water_top;
        state.water_speed = 0.0;
    }
}

std::optional<double> work_lever(frame_state& state) {
    if (state.seconds_left <= 0) {
        // Game over: the flood rises on its own and a grab in progress stays frozen.
        state.space_held = true;
        state.may_shoot = true;
        return std::nullopt;
    }
    if (state.mouse_down) {
        if (in_grab_box(state)) {
            state.lever_grabbed = true;
            state.may_shoot = false;
            drag(state);
        } else {
            state.may_shoot = true;
            if (state.lever_grabbed) drag(state);
        }
        return std::nullopt;
    }
    state.may_shoot = true;
    if (!state.lever_grabbed) return std::nullopt;
    drag(state);
    const double force = state.lever_offset / launch_divisor;
    state.lever_grabbed = false;
    state.lever_offset = 0.0;  // the lever springs back whether or not the launch takes
    return force;
}

void aim_gun(frame_state& state) {
    state.gun_yaw = 180.0 - (state.mouse_x - picture_width / 2.0) / 6.0;
    state.gun_pitch = -(state.mouse_y - picture_height / 2.0) / 5.0 - 40.0;
}

void cast_shot(frame_state& state, world& game) {
    segment& ray = game.shot;
    ray = segment{{0, 0, 0}, {0, 0, 0}};
    if (state.seconds_left > 0 && state.mouse_down && !state.mouse_was_down && state.may_shoot) {
        game.play(sound_cue::shoot);
        state.shot_frames = shot_length_frames;
    }
    if (state.shot_frames <= 0) return;
    --state.shot_frames;

    const int r1 = game.random.next();
    const int r2 = game.random.next();
    const double spread = 2.0 * spread_degrees;
    const double a = (state.gun_yaw + spread * r1 / random_max - spread_degrees) / 180.0 * pi;
    const double b = (state.gun_pitch + spread * r2 / random_max - spread_degrees) / 180.0 * pi;
    double sin_a, cos_a, sin_b, cos_b;
    sin_cos(a, sin_a, cos_a);
    sin_cos(b, sin_b, cos_b);
    ray.start = muzzle;
    // The y part carries no cos b: the segment is 200 long only when aimed along x or level. The
    // muzzle stands at y = 0, and the end's y is written without it, as it always was.
    static_assert(muzzle.y == 0.0);
    ray.end = {muzzle.x + pellet_reach * cos_a * cos_b, pellet_reach * sin_a,
               muzzle.z + pellet_reach * sin_b};
}
