// Benchmarks of the vector font with the game's own font file: building every printable glyph
// from its outline (what the first frames of text cost), measuring a line from the cache, and
// drawing the intro's eighteen lines in immediate mode on a real offscreen context. Depends on
// the game library, Google Benchmark and the tests' GL window helper.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/font.h"
#include "gl_window.h"
#include "shell/intro.h"

namespace {
const std::string game_font = std::string(PITFLING_DATA_DIR) + "/fonts/Skir.ttf";

void build_printable_glyphs(benchmark::State& state) {
    for (auto _ : state) {
        font f;
        if (f.load(game_font.c_str()) != 0) {
            state.SkipWithError("the game's font did not load");
            break;
        }
        for (unsigned code = 32; code < 127; ++code) benchmark::DoNotOptimize(f.glyph_for(code));
    }
    state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(build_printable_glyphs);

void measure_cached_line(benchmark::State& state) {
    font f;
    f.load(game_font.c_str());
    const char* line = "How many can you bring to justice in that time?";
    for (auto _ : state) benchmark::DoNotOptimize(f.measure(line));
}
BENCHMARK(measure_cached_line);

void draw_intro_lines(benchmark::State& state) {
    if (!open_gl_window()) {
        state.SkipWithError("no GL window");
        return;
    }
    font f;
    f.load(game_font.c_str());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        for (int k = 0; intro_lines[k]; ++k) {
            glPushMatrix();
            glTranslated(10, 455 - 25 * k, 0);
            glScaled(12, 12, 12);
            f.draw(intro_lines[k]);
            glPopMatrix();
        }
        glFinish();
    }
}
BENCHMARK(draw_intro_lines);
}  // namespace
