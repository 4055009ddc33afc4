// Benchmarks of the lettering and the on-screen layer on a real offscreen context, with the
// game's pictures and font: the HUD of a frame (the handle, the track, the crosshair, the score
// and the clock) with the score steady or climbing, the end screen's four lines, and ten score
// popups standing in the room. Depends on the game library, Google Benchmark and the tests' game
// window helper.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>

#include "game_window.h"
#include "view/hud.h"
#include "view/popup_draw.h"
#include "view/scene.h"
#include "world/frame.h"
#include "world/popup.h"
#include "world/world.h"

namespace {
const std::string data_dir = PITFLING_DATA_DIR;

// What the frame sets up before the on-screen layer: window pixels, y downward.
void window_pixels() {
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 640.0, 480.0, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// hud_overlay/0: the score steady; /1: the score climbing, a new string every frame.
void hud_overlay(benchmark::State& state) {
    if (!open_game_window(data_dir)) {
        state.SkipWithError("no game window");
        return;
    }
    world room(1);
    hud overlay;
    frame_state frame;
    frame.lever_offset = 120;
    frame.mouse_x = 300;
    frame.mouse_y = 200;
    frame.seconds_left = 45;
    room.score = state.range(0) ? 2000000000 : 12345;
    overlay.shown_score = 12345;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window_pixels();
        overlay.draw(frame, room, game_assets());
        glFinish();
    }
}
BENCHMARK(hud_overlay)->Arg(0)->Arg(1);

void end_screen_text(benchmark::State& state) {
    if (!open_game_window(data_dir)) {
        state.SkipWithError("no game window");
        return;
    }
    world room(1);
    room.score = 4321;
    room.max_juggle = 7;
    hud overlay;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window_pixels();
        overlay.draw_end_screen(room, game_assets());
        glFinish();
    }
}
BENCHMARK(end_screen_text);

// Ten popups as a busy frame has them, each with its own text and colour, under the game's
// camera.
void popups_lettering(benchmark::State& state) {
    if (!open_game_window(data_dir)) {
        state.SkipWithError("no game window");
        return;
    }
    const char* const texts[] = {"IMPALED +50", "BLOWN AWAY +100", "JUGGLE X3 +600",
                                 "FACEPLANT +200"};
    popup shown[10];
    for (int i = 0; i < 10; ++i) {
        shown[i].text = texts[i % 4];
        shown[i].x = -20 + 3 * i;
        shown[i].y = -60 + 12 * i;
        shown[i].z = 30 + 4 * i;
        shown[i].red = 255;
        shown[i].green = static_cast<std::uint8_t>(20 * i);
        shown[i].alpha = 255;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        set_game_camera();
        for (const popup& p : shown) draw_popup(p, game_assets().popup_font);
        glFinish();
    }
}
BENCHMARK(popups_lettering);
}  // namespace
