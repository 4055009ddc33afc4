// The cost of drawing the world on a real OpenGL context (SDL's offscreen driver, Mesa's
// software renderer): the spike field alone (dry and half sunk, and its per-frame colouring and
// sinking without GL, and what the frame's draw of it costs besides the pixels), the room alone,
// one person, and the world's whole frame with 21 people waiting and 1 to 1000 bodies in flight.
// Every drawing run ends with glFinish, so the figures include the rasterising, with the game's
// camera and lit, depth-tested state.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/camera.h"
#include "gl_window.h"
#include "view/assets.h"
#include "view/person_draw.h"
#include "view/room_draw.h"
#include "view/spike_draw.h"
#include "world/person.h"
#include "world/scenes.h"
#include "world/spike_field.h"
#include "world/world.h"

namespace {

// The frame loop's fixed state and its camera, as at the start of every frame.
bool game_view() {
    if (!open_gl_window()) return false;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_camera(30, 0, 100, 640, 480, 0, -0.7, 3.141592653589793, 1, 100000);
    return true;
}

// Nothing loaded: the pictures' contents do not change the work.
assets& bench_assets() {
    static assets art;
    return art;
}

// Every drawing benchmark starts from the game's view, or is skipped.
bool start_drawing(benchmark::State& state) {
    if (game_view()) return true;
    state.SkipWithError("no GL context");
    return false;
}

// The field at a water level of range(0): dry (-100), or half sunk by the flood (5), when every
// vertex moves along its spike's axis.
void spike_field(benchmark::State& state) {
    if (!start_drawing(state)) return;
    world room;
    room.water_level = static_cast<double>(state.range(0));
    for (auto _ : state) {
        room.update_spike_field();
        draw_spike_field(room.spike_field, bench_assets().batches.spikes);
        glFinish();
    }
}
BENCHMARK(spike_field)->Arg(-100)->Arg(5)->Unit(benchmark::kMillisecond);

// What the frame's spike draw costs the game thread besides the pixels, by what changed since the
// frame before: range(0) 0 nothing (the buffer is only checked), 1 the blood under the spike in
// the middle of the field (its vertices are written again), 2 the blood under the first and the
// last spike (the vertices between them too), 3 every place (the water moving). The picture is a
// single pixel, so that the rasteriser's share stays out of the figure; the vertices are
// transformed and culled as in a frame.
void spike_field_sent(benchmark::State& state) {
    if (!start_drawing(state)) return;
    world room;
    room.water_level = 5;
    room.update_spike_field();
    const auto& spikes = room.spike_field.spikes;
    const std::size_t first = spikes.front().cell, last = spikes.back().cell;
    const std::size_t middle = spikes[spikes.size() / 2].cell;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 1, 1);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const double blood = flip ? 1.5 : 0.5;
        if (state.range(0) == 1) room.blood_map[middle] = blood;
        if (state.range(0) == 2) room.blood_map[first] = room.blood_map[last] = blood;
        if (state.range(0) == 3) room.water_level = flip ? 5.5 : 5;
        room.update_spike_field();
        draw_spike_field_facing(room.spike_field, bench_assets().batches.spikes);
        glFinish();
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
BENCHMARK(spike_field_sent)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The field's own share of a frame, without GL: colouring, sinking and washing every spike.
void spike_field_update(benchmark::State& state) {
    spikefield field;
    field.lay_out();
    std::vector<double> blood_map(blood_map_cells, 1.5);
    for (auto _ : state) {
        field.update(blood_map, 5);
        benchmark::DoNotOptimize(field.colours.data());
    }
}
BENCHMARK(spike_field_update)->Unit(benchmark::kMicrosecond);

void room_walls(benchmark::State& state) {
    if (!start_drawing(state)) return;
    for (auto _ : state) {
        draw_room(bench_assets());
        glFinish();
    }
}
BENCHMARK(room_walls)->Unit(benchmark::kMicrosecond);

void one_person(benchmark::State& state) {
    if (!start_drawing(state)) return;
    world room;
    const auto body = scenes::person_at(room, -40, 0, 40);
    for (auto _ : state) {
        draw_person(*body, bench_assets());
        glFinish();
    }
}
BENCHMARK(one_person)->Unit(benchmark::kMicrosecond);

// The world's whole frame, drawing included; the bodies fall onto the spikes and lie there as
// the frames go on, so later frames weigh a settled crowd.
void world_frame_drawn(benchmark::State& state) {
    if (!start_drawing(state)) return;
    world room;
    scenes::crowd_in_flight(room, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        update_and_draw(room, bench_assets());
        glFinish();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(world_frame_drawn)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
