// Test support for drawing code on the one real OpenGL window of the test program (gl_window.h)
// through GL's feedback mode, which hands back every drawn vertex with its position,
// colour and texture coordinates. A capture draws under a fixed orthographic view and turns the
// window positions back into the coordinates the caller drew in, so a test compares plain numbers.
// Normals are read the same way: three coloured directional lights, one along each axis, make a
// white vertex's lit colour its normal's positive part; a second pass with the lights turned
// round gives the negative part.
#pragma once

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl_window.h"

namespace gl_feedback {

struct vertex {
    double x, y, z;     // where it was drawn, in the coordinates of the capture's view
    double r, g, b, a;  // colour, 0..1 (lit when lighting was on)
    double s, t;        // texture coordinates
};

struct primitive {
    GLenum token;  // GL_POLYGON_TOKEN, GL_LINE_TOKEN, ...
    std::vector<vertex> vertices;
};

struct normal {
    double x, y, z;
};

// The view of every capture: a 1000 by 1000 viewport over the cube -500..500, so that a window
// position maps back to the drawn one by a shift (and, for depth, a scale).
constexpr double half_view = 500.0;

inline void set_view() {
    glViewport(0, 0, 2 * static_cast<GLsizei>(half_view), 2 * static_cast<GLsizei>(half_view));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half_view, half_view, -half_view, half_view, -half_view, half_view);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Runs draw in feedback mode under the capture's view (model-view identity when draw starts) and
// returns what GL received. Quads come back as two triangles each: (0, 1, 3) and (1, 2, 3).
template <typename drawing>
std::vector<primitive> capture(drawing&& draw) {
    constexpr int values_per_vertex = 3 + 4 + 4;  // GL_3D_COLOR_TEXTURE in RGBA mode
    static std::vector<GLfloat> buffer(1 << 22);
    set_view();
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<primitive> drawn;
    if (count < 0) {
        ADD_FAILURE() << "the feedback buffer overflowed";
        return drawn;
    }
    const auto read_vertex = [&](GLint at) {
        const GLfloat* v = &buffer[static_cast<size_t>(at)];
        return vertex{v[0] - half_view,
                      v[1] - half_view,
                      half_view * (1.0 - 2.0 * v[2]),
                      v[3],
                      v[4],
                      v[5],
                      v[6],
                      v[7],
                      v[8]};
    };
    GLint at = 0;
    while (at < count) {
        const GLenum token = static_cast<GLenum>(buffer[static_cast<size_t>(at++)]);
        int vertices = 0;
        if (token == GL_PASS_THROUGH_TOKEN) {
            ++at;
            continue;
        } else if (token == GL_POLYGON_TOKEN) {
            vertices = static_cast<int>(buffer[static_cast<size_t>(at++)]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            vertices = 2;
        } else {
            vertices = 1;  // points, bitmaps and pixel rectangles
        }
        primitive shape{token, {}};
        for (int i = 0; i < vertices; ++i, at += values_per_vertex) {
            shape.vertices.push_back(read_vertex(at));
        }
        drawn.push_back(shape);
    }
    return drawn;
}

// Every vertex of every primitive, in order.
inline std::vector<vertex> vertices_of(const std::vector<primitive>& drawn) {
    std::vector<vertex> all;
    for (const auto& shape : drawn)
        all.insert(all.end(), shape.vertices.begin(), shape.vertices.end());
    return all;
}

// Lights a white surface so that its colour is the positive part of its normal, each axis in one
// channel, along +direction (direction 1) or -direction (direction -1). Call it while the
// model-view matrix is the identity.
inline void light_along_axes(double direction) {
    const GLfloat none[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    for (int axis = 0; axis < 3; ++axis) {
        GLfloat position[4] = {0, 0, 0, 0};  // w = 0: a light from far away along position
        GLfloat colour[4] = {0, 0, 0, 1};
        position[axis] = static_cast<GLfloat>(direction);
        colour[axis] = 1;
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(axis);
        glEnable(light);
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_AMBIENT, none);
        glLightfv(light, GL_SPECULAR, none);
    }
}

inline void lights_off() {
    for (int axis = 0; axis < 3; ++axis) glDisable(GL_LIGHT0 + static_cast<GLenum>(axis));
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
}

// The normal GL lit each vertex with, in drawing order; draw must leave the colour white (or draw
// white) for the reading to be the normal itself.
template <typename drawing>
std::vector<normal> normals_of(drawing&& draw) {
    std::vector<vertex> lit_from[2];
    for (int pass = 0; pass < 2; ++pass) {
        lit_from[pass] = vertices_of(capture([&] {
            light_along_axes(pass == 0 ? 1.0 : -1.0);
            draw();
        }));
        lights_off();
    }
    std::vector<normal> normals;
    for (size_t i = 0; i < lit_from[0].size() && i < lit_from[1].size(); ++i) {
        const vertex& plus = lit_from[0][i];
        const vertex& minus = lit_from[1][i];
        normals.push_back({plus.r - minus.r, plus.g - minus.g, plus.b - minus.b});
    }
    return normals;
}

// A fixture that opens the window and starts every test from GL's default drawing state.
class gl_test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_gl_window()) << SDL_GetError();
        lights_off();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glColor4d(1, 1, 1, 1);
        glNormal3d(0, 0, 1);
        set_view();
    }
};

}  // namespace gl_feedback
