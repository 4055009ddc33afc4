// The cost of the world's rules without drawing: one frame of world::step with 21 people waiting
// and 1 to 1000 bodies in flight, the same frame with a pellet crossing the room on every frame,
// and the blood-drop pass alone with 100 to 10000 drops. Bodies are thrown anew every 100
// frames, so the figures weigh flight, landing on the spikes and lying there alike. And the
// game's own sine and cosine, against the C library's, and the spike field's layout that takes
// three turns a spike.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "services/trig.h"
#include "world/blooddrop.h"
#include "world/scenes.h"
#include "world/spike_field.h"
#include "world/world.h"

namespace {

constexpr int frames_per_throw = 100;

// A fresh world: 21 waiting, count bodies thrown over the floor.
std::unique_ptr<world> thrown_crowd(int count) {
    auto room = std::make_unique<world>(7);
    scenes::crowd_in_flight(*room, count);
    return room;
}

void run_frames(benchmark::State& state, bool volleys) {
    const int count = static_cast<int>(state.range(0));
    auto room = thrown_crowd(count);
    int frame = 0;
    for (auto _ : state) {
        if (frame == frames_per_throw) {
            state.PauseTiming();
            room = thrown_crowd(count);
            frame = 0;
            state.ResumeTiming();
        }
        if (volleys) {
            // A pellet from the gun across the middle of the room, swept a little every frame.
            room->shot = scenes::pellet_through({-60.0, -40.0 + 0.8 * frame, 30.0});
        }
        room->step();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(state.range(0));
}

void world_step(benchmark::State& state) {
    run_frames(state, false);
}
BENCHMARK(world_step)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void world_step_with_pellets(benchmark::State& state) {
    run_frames(state, true);
}
BENCHMARK(world_step_with_pellets)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Drops spilled high over the middle of the room; every drop lives 101 frames, so the pass is
// refilled before they expire.
void blood_drop_pass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    world room(7);
    room.bodies.clear();
    room.queue.clear();
    point source;
    source.z = source.prev_z = 80.0;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 100 == 0) {
            state.PauseTiming();
            room.blood_drops.clear();
            for (int i = 0; i < count; ++i) {
                source.x = source.prev_x = -90.0 + (i * 7) % 180;
                room.spawn_blood_drop(source);
            }
            state.ResumeTiming();
        }
        room.step();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(blood_drop_pass)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Angles as a shot's, spread over the aim's reach.
void sine_and_cosine(benchmark::State& state) {
    const bool own = state.range(0) == 1;
    state.SetLabel(own ? "the game's" : "the C library's");
    double x = 2.1, total = 0;
    for (auto _ : state) {
        double s, c;
        if (own) {
            sin_cos(x, s, c);
        } else {
            s = std::sin(x);
            c = std::cos(x);
        }
        total += s + c;
        x = x < 4.2 ? x + 0.001 : 2.1;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(sine_and_cosine)->Arg(1)->Arg(0);

void spike_field_lay_out(benchmark::State& state) {
    for (auto _ : state) {
        spikefield field;
        field.lay_out();
        benchmark::DoNotOptimize(field.spikes.data());
    }
}
BENCHMARK(spike_field_lay_out)->Unit(benchmark::kMillisecond);

}  // namespace
