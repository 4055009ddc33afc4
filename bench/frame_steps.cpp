// The cost of a whole frame and of each step of its picture, on the game's own window (SDL's
// offscreen driver, Mesa's software renderer, the GL attributes the game ends up with there).
//
// frame/<scene>: the scene of the golden-image test played to its picture, then whole frames of
// the game (rules and drawing) with glFinish after each, so the rasterising is counted.
//
// frame_step/<step>: one step of the picture of the launches scene (bodies flying, blood,
// room.popups) timed alone, in its place in the frame: the steps before it are drawn and finished
// untimed, so the depth buffer holds what it holds in the game when the step starts. Nothing is
// stepped.
//
// flood_frames/<stage>: whole frames of the flood scene played on, the water rising through the
// spikes or standing at the top.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "game_scenes.h"
#include "game_window.h"
#include "view/blood_draw.h"
#include "view/frame_picture.h"
#include "view/hud.h"
#include "view/person_draw.h"
#include "view/popup_draw.h"
#include "view/room_draw.h"
#include "view/scene.h"
#include "view/spike_draw.h"
#include "world/blooddrop.h"
#include "world/popup.h"
#include "world/world.h"

namespace {

bool game_window(benchmark::State& state) {
    if (open_game_window(PITFLING_DATA_DIR)) return true;
    state.SkipWithError("no GL context");
    return false;
}

void play_frames(benchmark::State& state, frame_picture::scenery scenery) {
    if (!game_window(state)) return;
    const auto& scene = game_scenes::all_scenes[state.range(0)];
    state.SetLabel(scene.name);
    game_scenes::scripted_game game(scene.seed, scenery);
    scene.play(game);
    for (auto _ : state) {
        game.frame();
        glFinish();
    }
}

// As the game draws on this renderer (on llvmpipe, with the still picture).
void frame(benchmark::State& state) {
    play_frames(state, frame_picture::scenery::as_the_renderer_suits);
}
// Every scene but the intro, which is no game frame.
BENCHMARK(frame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

// Everything drawn on every frame, without the still picture.
void frame_drawn_whole(benchmark::State& state) {
    play_frames(state, frame_picture::scenery::drawn_whole);
}
BENCHMARK(frame_drawn_whole)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);

// The picture's steps in the frame's order when it is drawn whole, from the clear to the HUD.
enum step {
    clear_step,
    room_step,
    spikes_step,
    shotgun_step,
    people_step,
    blood_step,
    popups_step,
    water_step,
    hud_step,
    step_count
};
const char* const step_names[] = {"clear", "room",   "spikes", "shotgun", "people",
                                  "blood", "popups", "water",  "hud"};

void draw_step(int which, game_scenes::scripted_game& game) {
    world& room = *game.room;
    assets& art = game_assets();
    switch (which) {
        case clear_step:
            glEnable(GL_LIGHTING);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            set_game_camera();
            break;
        case shotgun_step:
            draw_shotgun(game.state.gun_yaw, game.state.gun_pitch, art);
            break;
        case room_step:
            draw_room(art);
            break;
        case spikes_step:
            draw_spike_field_facing(room.spike_field, art.batches.spikes);
            break;
        case people_step: {
            people_drawing people;
            for (const auto& body : room.bodies) people.add(*body, art);
            people.send(art);
        } break;
        case blood_step: {
            blood_drawing blood;
            for (const auto& drop : room.blood_drops) blood.add(*drop, art);
            blood.send(art);
        } break;
        case popups_step:
            for (const auto& shown : room.popups) draw_popup(*shown, art.popup_font);
            break;
        case water_step:
            draw_water_plane(room.water_level, art.batches.water);
            break;
        case hud_step:
            glDisable(GL_LIGHTING);
            set_screen_projection();
            game.overlay.draw(game.state, room, art);
            break;
        default:
            break;
    }
}

void frame_step(benchmark::State& state) {
    if (!game_window(state)) return;
    const int which = static_cast<int>(state.range(0));
    state.SetLabel(step_names[which]);
    const auto& scene = game_scenes::all_scenes[1];  // launches
    game_scenes::scripted_game game(scene.seed);
    scene.play(game);
    for (auto _ : state) {
        state.PauseTiming();
        for (int before = 0; before < which; ++before) draw_step(before, game);
        glFinish();
        state.ResumeTiming();
        draw_step(which, game);
        glFinish();
    }
}
BENCHMARK(frame_step)
    ->DenseRange(0, step_count - 1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(100);  // each iteration also draws the steps before it, untimed

}  // namespace

namespace {
// The flood's frames as the game draws them: the water rising through the spikes (0), which
// moves them on every frame, and standing at the top with the spikes buried (1).
void flood_frames(benchmark::State& state) {
    if (!game_window(state)) return;
    game_scenes::scripted_game game(3);
    game_scenes::flood(game);
    const int stage = static_cast<int>(state.range(0));
    state.SetLabel(stage == 0 ? "rising" : "at the top");
    if (stage == 1) {
        for (int guard = 0; guard < 2000 && game.room->water_level < 30.0; ++guard) game.frame();
        game.frames(20);
    }
    for (auto _ : state) {
        game.frame();
        glFinish();
    }
}
// 30 frames: the water rises from 5 to about 10 while they are timed.
BENCHMARK(flood_frames)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);
}  // namespace
