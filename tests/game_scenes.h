// Whole-frame scenes of the game for the golden-image test and the frame benchmarks: a scripted
// player that plays frames as the frame loop does (the clock, the event pump and the swap left
// out; the scene sets the pointer, the button and Space itself), and six seeded scenes played up
// to the frame their picture is taken from: the room at rest, launches with bodies in flight,
// blood and popups, the flood half way up the spikes, the HUD, the end screen and the intro.
// Needs the game's window (game_window.h).
#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include "game_window.h"
#include "shell/intro.h"
#include "view/frame_picture.h"
#include "view/hud.h"
#include "world/frame.h"
#include "world/frame_order.h"
#include "world/scenes.h"
#include "world/world.h"

namespace game_scenes {

// A game at its first frame after the intro, its world's generator under a fixed seed, drawn with
// the assets of the game's window (open_game_window).
struct scripted_game {
    frame_state state;
    std::unique_ptr<world> room;
    hud overlay;

    explicit scripted_game(unsigned seed, frame_picture::scenery scenery =
                                              frame_picture::scenery::as_the_renderer_suits)
        : room(std::make_unique<world>(seed)), picture(game_assets(), overlay, scenery) {
        // The intro's last picture leaves its GL state behind for the first frame, as in the game.
        draw_intro(intro_state{}, game_assets().hud_font);
    }
    scripted_game(const scripted_game&) = delete;
    scripted_game& operator=(const scripted_game&) = delete;

    // What draws the frames: as the game does on this renderer, unless the scene asks for the
    // still picture (frame_picture::scenery::kept_still) or for everything drawn every frame.
    frame_picture picture;
    // Called after each frame's picture, before the next frame.
    std::function<void()> after_frame;

    // One frame of the frame loop from the flood on, up to the swap: the scene has set the
    // pointer, the button and Space in the state, where the player's events would.
    void frame() {
        move_water(state, room->water_level);
        play_frame_from_lever(state, *room, &picture);
        if (after_frame) after_frame();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Frames until the front person stands on the pad.
    void wait_for_pad() {
        for (int guard = 0; guard < 400 && room->queue.front()->walking; ++guard) frame();
    }
    // Grabs the lever, drags it to x over a few frames and lets go: the next frame launches.
    void pull_lever(double x) {
        point_at(52, 400);
        state.mouse_down = true;
        frame();
        for (int step = 1; step <= 4; ++step) {
            point_at(52 + (x - 52) * step / 4, 400);
            frame();
        }
        state.mouse_down = false;
        frame();
    }
    // A click at (x, y): the gun fires on the press and goes on for its six frames.
    void shoot_at(double x, double y) {
        point_at(x, y);
        state.mouse_down = true;
        frame();
        state.mouse_down = false;
        frames(6);
    }
    void point_at(double x, double y) {
        state.mouse_x = x;
        state.mouse_y = y;
    }
};

inline void room_at_rest(scripted_game& g) {
    g.point_at(320, 240);
    g.frames(3);
}

inline void launches(scripted_game& g) {
    g.wait_for_pad();
    g.pull_lever(450);
    g.frames(20);
    g.shoot_at(250, 200);
    g.wait_for_pad();
    g.pull_lever(350);
    g.frames(10);
    g.shoot_at(300, 180);
    g.wait_for_pad();
    g.pull_lever(600);
    g.frames(4);
    g.shoot_at(330, 220);
    g.frame();
}

// Bodies on the spikes and blood under them, then Space held until the water stands half way up
// the spikes.
inline void flood(scripted_game& g) {
    g.wait_for_pad();
    g.pull_lever(400);
    g.frames(40);
    g.wait_for_pad();
    g.pull_lever(250);
    g.frames(60);
    g.state.space_held = true;
    for (int guard = 0; guard < 2000 && g.room->water_level < 5.0; ++guard) g.frame();
    g.point_at(500, 120);
    g.frame();
}

// Forty-five seconds left (the yellow clock), the lever half pulled, the score climbing.
inline void hud(scripted_game& g) {
    g.state.seconds_left = 45;
    g.room->score = 12345;
    g.overlay.shown_score = 12000;
    g.point_at(60, 400);
    g.state.mouse_down = true;
    g.frame();
    g.point_at(300, 410);
    g.frames(5);
}

inline void end_screen(scripted_game& g) {
    g.room->score = 4321;
    g.room->max_juggle = 7;
    g.state.seconds_left = 0;
    g.point_at(320, 240);
    g.frames(30);
}

// The end screen of a kept game, which adds its place among the best and the best score.
inline void end_screen_placed(scripted_game& g) {
    g.overlay.standing = "3RD OF 10 - BEST 49500";
    end_screen(g);
}

// The intro's picture after seven clicks, drawn on its own (no game frame).
inline void intro(scripted_game&) {
    intro_state state;
    state.reveal_count = 7;
    for (int i = 0; i < 12; ++i) ease_intro_scroll(state);
    draw_intro(state, game_assets().hud_font);
}

// Twenty people flung one after another, a shot after each launch: bodies pile up on the
// spikes, blood lands on them and the line walks on after every launch. Not a golden scene: the
// every-frame test plays it.
inline void crowd(scripted_game& g) {
    for (int i = 0; i < 20; ++i) {
        g.wait_for_pad();
        g.pull_lever(250 + (i * 67) % 350);
        g.frames(8);
        g.shoot_at(200 + (i * 41) % 300, 150 + (i * 29) % 120);
    }
    g.frames(20);
}

// The flood rising through the spikes and sinking back while the pointer sweeps across the room
// on every other frame, a shot now and then: the frames of moving spikes with the gun aimed
// anew and with the aim resting. Not a golden scene: the every-frame test plays it.
inline void flood_aiming(scripted_game& g) {
    g.wait_for_pad();
    g.pull_lever(420);
    g.frames(50);
    g.state.space_held = true;
    for (int frame = 0; frame < 2000 && g.room->water_level < 12.0; ++frame) {
        if (frame % 2 == 0) g.point_at(150 + (frame * 7) % 340, 120 + (frame * 3) % 200);
        g.state.mouse_down = frame % 40 == 0;
        g.frame();
    }
    g.state.mouse_down = false;
    g.state.space_held = false;
    for (int frame = 0; frame < 2000 && g.room->water_level > 0.0; ++frame) {
        if (frame % 2 == 0) g.point_at(450 - (frame * 5) % 300, 140 + (frame * 11) % 180);
        g.frame();
    }
    g.frames(5);
}

// The water standing at the top with a body floating on it, while three more people are flung in
// and shot in the air: blood and popups over the standing water, the aim resting between moves.
// Then the water sinks. Not a golden scene: the every-frame test plays it.
inline void flood_standing(scripted_game& g) {
    g.wait_for_pad();
    g.pull_lever(400);
    g.frames(40);
    g.state.space_held = true;
    for (int frame = 0; frame < 2000 && g.room->water_level < 30.0; ++frame) g.frame();
    g.frames(10);
    for (const double pull : {450.0, 350.0, 600.0}) {
        g.wait_for_pad();
        g.pull_lever(pull);
        g.frames(20);
        g.shoot_at(250, 200);
        g.frames(10);
        g.shoot_at(300, 180);
        g.frames(20);
    }
    g.state.space_held = false;
    g.frames(40);
}

struct scene {
    const char* name;
    unsigned seed;
    void (*play)(scripted_game&);
};

inline constexpr scene all_scenes[] = {
    {"room_at_rest", 1, room_at_rest},
    {"launches", 2, launches},
    {"flood", 3, flood},
    {"hud", 4, hud},
    {"end_screen", 5, end_screen},
    {"end_screen_placed", 5, end_screen_placed},
    {"intro", 6, intro},
};

inline constexpr scene crowd_scene = {"crowd", 7, crowd};
inline constexpr scene flood_aiming_scene = {"flood_aiming", 8, flood_aiming};
inline constexpr scene flood_standing_scene = {"flood_standing", 9, flood_standing};

// Names the scene in test output.
inline void PrintTo(const scene& s, std::ostream* out) {
    *out << s.name;
}

}  // namespace game_scenes
