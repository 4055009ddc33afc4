// Reading back what GL drew, through feedback mode, and the line loops a string of text should
// give. Used by the font tests and by the HUD and intro tests. Needs a current GL context (see
// gl_window.h) and the font.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gfx/font.h"

// One vertex as feedback returns it: window x and y (pixels from the bottom left), window depth,
// colour and texture coordinates.
struct fed_vertex {
    double x = 0, y = 0, z = 0;
    double r = 0, g = 0, b = 0, a = 0;
    double s = 0, t = 0;
};

// One line segment (two vertices) or one polygon, in the order GL received them. Mesa hands a line
// loop over as its segments, v0-v1, v1-v2, ..., vn-1-v0, all with the plain line token.
struct fed_primitive {
    bool polygon = false;
    std::vector<fed_vertex> vertices;
};

// Runs draw in feedback mode over the whole window and returns what GL received.
inline std::vector<fed_primitive> record_feedback(const std::function<void()>& draw) {
    static std::vector<GLfloat> buffer(1 << 21);
    glViewport(0, 0, 640, 480);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<fed_primitive> found;
    if (count < 0) {  // overflow: report one empty polygon rather than a part
        found.push_back({true, {}});
        return found;
    }
    GLint at = 0;
    auto next_vertex = [&] {
        const GLfloat* f = &buffer[static_cast<size_t>(at)];
        at += 11;  // x y z, r g b a, s t r q
        return fed_vertex{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
    };
    while (at < count) {
        const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(at++)]);
        if (token == GL_LINE_RESET_TOKEN || token == GL_LINE_TOKEN) {
            fed_primitive line;
            line.vertices.push_back(next_vertex());
            line.vertices.push_back(next_vertex());
            found.push_back(line);
        } else if (token == GL_POLYGON_TOKEN) {
            const GLint n = static_cast<GLint>(buffer[static_cast<size_t>(at++)]);
            fed_primitive shape;
            shape.polygon = true;
            for (GLint i = 0; i < n; ++i) shape.vertices.push_back(next_vertex());
            found.push_back(shape);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++at;
        } else {  // points, bitmaps and pixel rectangles: one vertex each, not used here
            next_vertex();
        }
    }
    return found;
}

inline std::vector<fed_primitive> lines_of(const std::vector<fed_primitive>& all) {
    std::vector<fed_primitive> lines;
    for (const fed_primitive& p : all) {
        if (!p.polygon) lines.push_back(p);
    }
    return lines;
}

struct window_point {
    double x = 0, y = 0;
};
struct window_segment {
    window_point from, to;
};

// The segments the glyphs of text should give when text space maps to the window as
// (origin_x + scale_x * x, origin_y + scale_y * y): every contour of every glyph as a closed
// loop, with each glyph moved on by the advances of the ones before it.
inline std::vector<window_segment> expected_text_segments(font& f, const char* text,
                                                          double origin_x, double origin_y,
                                                          double scale_x, double scale_y) {
    std::vector<window_segment> segments;
    double pen = 0.0;
    for (const char* c = text; *c; ++c) {
        const glyph* g = f.glyph_for(static_cast<unsigned char>(*c));
        for (const contour& points : g->contours) {
            if (points.size() < 2) continue;  // GL draws no loop of fewer than two points
            std::vector<window_point> loop;
            for (const outline_point& p : points) {
                loop.push_back({origin_x + scale_x * (pen + p.x / 1100.0),
                                origin_y + scale_y * (p.y / 1100.0)});
            }
            for (size_t i = 0; i < loop.size(); ++i) {
                segments.push_back({loop[i], loop[(i + 1) % loop.size()]});
            }
        }
        pen += g->advance_x / 1100.0;
    }
    return segments;
}

// Compares drawn line segments with the expected ones in order; returns an empty string when they
// agree and otherwise says where they part.
inline std::string compare_segments(const std::vector<fed_primitive>& drawn,
                                    const std::vector<window_segment>& expected,
                                    double tolerance = 1e-3) {
    auto close_to = [&](const fed_vertex& got, const window_point& want) {
        return std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance;
    };
    const size_t n = std::min(drawn.size(), expected.size());
    for (size_t i = 0; i < n; ++i) {
        const fed_primitive& got = drawn[i];
        if (got.polygon) return "primitive " + std::to_string(i) + " is a polygon";
        if (!close_to(got.vertices[0], expected[i].from) ||
            !close_to(got.vertices[1], expected[i].to)) {
            return "segment " + std::to_string(i) + " runs (" + std::to_string(got.vertices[0].x) +
                   ", " + std::to_string(got.vertices[0].y) + ") - (" +
                   std::to_string(got.vertices[1].x) + ", " + std::to_string(got.vertices[1].y) +
                   "), expected (" + std::to_string(expected[i].from.x) + ", " +
                   std::to_string(expected[i].from.y) + ") - (" + std::to_string(expected[i].to.x) +
                   ", " + std::to_string(expected[i].to.y) + ")";
        }
    }
    if (drawn.size() != expected.size()) {
        return "drew " + std::to_string(drawn.size()) + " segments, expected " +
               std::to_string(expected.size());
    }
    return "";
}
