// Benchmarks of the shotgun model: reading .bzw text (a generated model of many faces, and the
// shipped gun) and drawing the shipped gun in immediate mode on a real offscreen context.
// Depends on the game library, Google Benchmark and the tests' GL window helper.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/mesh.h"
#include "gl_window.h"

namespace {
const std::string shipped_model = std::string(PITFLING_DATA_DIR) + "/models/shotgun.bzw";

// A strip of quads: faces + 1 pairs of corners, each quad with normals and texture coordinates.
std::string generated_model(int faces, long& bytes) {
    const std::string path = "/tmp/pitfling_bench_model_" + std::to_string(faces) + ".bzw";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return path;
    std::fprintf(file, "# generated strip\nmesh\n");
    for (int i = 0; i <= faces; ++i) {
        std::fprintf(file, "vertex %d.25 0.5 -1.75\nvertex %d.25 1.5 -1.75\n", i, i);
        std::fprintf(file, "texcoord %d.125 0.0\ntexcoord %d.125 1.0\n", i, i);
    }
    std::fprintf(file, "normal 0 0 1\n");
    for (int i = 0; i < faces; ++i) {
        std::fprintf(file, "face\n  vertices %d %d %d %d\n  normals 0 0 0 0\n", 2 * i, 2 * i + 2,
                     2 * i + 3, 2 * i + 1);
        std::fprintf(file, "  texcoords %d %d %d %d\n  matref steel\nendface\n", 2 * i, 2 * i + 2,
                     2 * i + 3, 2 * i + 1);
    }
    std::fprintf(file, "end\n");
    bytes = std::ftell(file);
    std::fclose(file);
    return path;
}

void read_generated_model(benchmark::State& state) {
    long bytes = 0;
    const std::string path = generated_model(static_cast<int>(state.range(0)), bytes);
    for (auto _ : state) {
        mesh model;
        model.load(path.c_str());
        benchmark::DoNotOptimize(model.faces.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    std::remove(path.c_str());
}
BENCHMARK(read_generated_model)->Arg(200)->Arg(10000);

void read_shipped_model(benchmark::State& state) {
    for (auto _ : state) {
        mesh model;
        model.load(shipped_model.c_str());
        benchmark::DoNotOptimize(model.faces.data());
    }
}
BENCHMARK(read_shipped_model);

void draw_shipped_model(benchmark::State& state) {
    if (!open_gl_window()) {
        state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    mesh model;
    model.load(shipped_model.c_str());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        model.draw();
        glFinish();
    }
    state.counters["faces"] = static_cast<double>(model.faces.size());
}
BENCHMARK(draw_shipped_model);
}  // namespace
