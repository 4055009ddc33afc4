// Measuring, laying out and drawing a line of text with a font's cached glyphs: the width is the
// sum of the advances; a string is laid out once into the font's batch, each glyph's points moved
// on by the advances before it, and drawn as one list of GL_LINES. Colour, line width, position,
// scale and alignment are the caller's. Depends on OpenGL and the vertex batch.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

#include "gfx/font.h"

namespace {
// Font units per text unit, for widths and drawn points alike.
constexpr float font_units_per_text_unit = 1100.0f;

// Past this many vertices, or twice what the strings drawn lately hold if that is more, the
// batch is pruned before the next string is laid out. A HUD's texts fit in it many times over;
// the intro's eighteen lines need more, and get it.
constexpr std::size_t fewest_vertices_allowed = 4096;
// A string drawn within this many draws of the font is still in use.
constexpr std::uint64_t draws_in_use = 32;

// Each byte is one character code; bytes 128 to 255 are codes 128 to 255, never negative.
unsigned code_of(char byte) {
    return static_cast<unsigned char>(byte);
}

// A coordinate of a glyph's outline in text units, as GL received it from glVertex2d.
float glyph_point(double font_units) {
    return static_cast<float>(font_units / font_units_per_text_unit);
}

std::u32string codes_of(const char* text) {
    std::u32string codes;
    for (const char* c = text; *c; ++c) codes.push_back(code_of(*c));
    return codes;
}
}  // namespace

double font::measure(const char* text) {
    if (!text) return 0.0;
    double width = 0.0;
    for (const char* c = text; *c; ++c) {
        width += glyph_for(code_of(*c))->advance_x / font_units_per_text_unit;
    }
    return width;
}

const laid_out_text& font::lay_out(const std::u32string& codes) {
    ++draws;
    const auto found = laid_out.find(codes);
    if (found != laid_out.end()) {
        found->second.last_drawn = draws;
        return found->second;
    }
    if (strings.vertices.size() > std::max(vertices_allowed, fewest_vertices_allowed)) prune();
    laid_out_text placed = append(codes);
    placed.last_drawn = draws;
    strings.changed();
    return laid_out.emplace(codes, placed).first->second;
}

void font::prune() {
    std::unordered_map<std::u32string, laid_out_text> kept;
    for (const auto& [codes, placed] : laid_out) {
        if (placed.last_drawn + draws_in_use >= draws) kept.emplace(codes, placed);
    }
    strings.clear();
    laid_out.clear();
    for (const auto& [codes, placed] : kept) {
        laid_out_text again = append(codes);
        again.last_drawn = placed.last_drawn;
        laid_out.emplace(codes, again);
    }
    vertices_allowed = 2 * strings.vertices.size();
}

laid_out_text font::append(const std::u32string& codes) {
    laid_out_text placed;
    placed.first_index = strings.indices.size();
    // The k-th glyph stands at the sum of the first k advances. Each point is the float GL took
    // when a glyph was drawn on its own, moved on by the pen in doubles and rounded once. Summing
    // the pen in floats, as the model-view matrix did with one translation a glyph, moved a pixel
    // of the intro's eighteen lines; this way every picture stays as it was.
    double pen = 0.0;
    for (const char32_t code : codes) {
        const glyph* shown = glyph_for(code);
        for (const contour& loop : shown->contours) {
            // A line loop of a single point draws nothing.
            if (loop.size() < 2) continue;
            const auto first = static_cast<std::uint32_t>(strings.vertices.size());
            const auto count = static_cast<std::uint32_t>(loop.size());
            for (const outline_point& p : loop) {
                batch_vertex v;
                v.position[0] = static_cast<float>(glyph_point(p.x) + pen);
                v.position[1] = glyph_point(p.y);
                strings.vertices.push_back(v);
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                strings.indices.push_back(first + i);
                strings.indices.push_back(first + (i + 1) % count);
            }
        }
        pen += shown->advance_x / font_units_per_text_unit;
    }
    placed.index_count = strings.indices.size() - placed.first_index;
    return placed;
}

void font::draw_laid_out(const std::u32string& codes) {
    glMatrixMode(GL_MODELVIEW);
    if (codes.empty()) return;
    const laid_out_text& placed = lay_out(codes);
    strings.draw(GL_LINES, 0, placed.first_index, placed.index_count);
}

const glyph* font::draw_glyph(unsigned code) {
    const glyph* shown = glyph_for(code);
    draw_laid_out(std::u32string(1, static_cast<char32_t>(code)));
    return shown;
}

void font::draw(const char* text) {
    draw_laid_out(codes_of(text ? text : ""));
}
