// The model transform against GL's own matrix stack on a real context: the matrices it keeps are
// GL's floats to the bit, and the corners it places land in the window where the same corners
// drawn under the matrix stack land, under the game's perspective camera and under an
// orthographic view; lit, they take the same colours to within a rounding.
#include "gfx/model_transform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "gfx/box.h"
#include "gfx/camera.h"
#include "gfx/vertex_batch.h"
#include "gl_feedback.h"

namespace {

struct step {
    enum { move, turn, grow } kind;
    double a, x, y, z;  // the angle for a turn
};

void apply_in_gl(const step& s) {
    if (s.kind == step::move) glTranslated(s.x, s.y, s.z);
    if (s.kind == step::turn) glRotated(s.a, s.x, s.y, s.z);
    if (s.kind == step::grow) glScaled(s.x, s.y, s.z);
}

void apply_on_cpu(const step& s, model_transform& placed) {
    if (s.kind == step::move) placed.translate(s.x, s.y, s.z);
    if (s.kind == step::turn) placed.rotate(s.a, s.x, s.y, s.z);
    if (s.kind == step::grow) placed.scale(s.x, s.y, s.z);
}

class model_transform_test : public gl_feedback::gl_test {};

TEST_F(model_transform_test, keeps_the_matrix_stacks_own_floats) {
    const struct {
        const char* name;
        std::vector<step> steps;
    } cases[] = {
        {"a limb: move, turn about a level axis, move along it",
         {{step::move, 0, -101.25, 33.7, 47.1},
          {step::turn, -123.456, 0.6, -0.8, 0},
          {step::move, 0, 0, 0, 2.61}}},
        {"turns about one axis each way",
         {{step::turn, 90, 0, 1, 0},
          {step::turn, 33, 0, -2, 0},
          {step::turn, -17, 3, 0, 0},
          {step::turn, 61, -1, 0, 0},
          {step::turn, 5, 0, 0, 1},
          {step::turn, 7, 0, 0, -4}}},
        {"an axis too short to turn about", {{step::turn, 45, 0.00005, 0.00005, 0}}},
        {"an axis of any length", {{step::turn, 200, 3, 4, 12}, {step::turn, -1e-3, -1, 1, 1}}},
        {"a drop's sprite: move, turn, scale",
         {{step::move, 0, -40.2, 12.9, 31.3},
          {step::turn, 90, 0, 1, 0},
          {step::grow, 0, 0.37, 0.37, 0.37}}},
        {"a scale along one axis", {{step::grow, 0, 1, 2.5, 1}, {step::move, 0, 1, 1, 1}}},
    };
    for (const auto& c : cases) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        set_camera(30, 0, 100, 640, 480, 0, -0.7, 3.141592653589793, 1, 100000);
        model_transform placed = model_transform::current();
        GLfloat in_gl[16];
        glPushMatrix();
        for (const step& s : c.steps) {
            apply_in_gl(s);
            apply_on_cpu(s, placed);
        }
        glGetFloatv(GL_MODELVIEW_MATRIX, in_gl);
        glPopMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(placed.model_view()[i], in_gl[i]) << c.name << " " << i;
    }
}

// A limb as person drawing lays it: from a point, turned about a level axis, moved up half its
// length, a box along it.
struct limb_shape {
    double x, y, z, angle, axis_x, axis_y, width, depth, length;
};

std::vector<limb_shape> limbs_in_the_room() {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<limb_shape> limbs;
    for (int i = 0; i < 150; ++i) {
        const double vx = 3 * unit(generator), vy = 3 * unit(generator);
        const double vz = i % 5 == 0 ? -4.0 : 5 * unit(generator);
        const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
        double ax = -vy * vz, ay = vx * vz;
        const double axis_length = std::sqrt(ax * ax + ay * ay);
        ax = axis_length > 0 ? ax / axis_length : 1;
        ay = axis_length > 0 ? ay / axis_length : 0;
        limbs.push_back({-100 + 10 * unit(generator), 90 * unit(generator),
                         45 + 10 * unit(generator), 57.2957795 * std::acos(vz / length), ax, ay, 2,
                         3, length});
    }
    return limbs;
}

// Window x, y and depth and the lit colour of every vertex GL received, as floats.
std::vector<float> received(const std::function<void()>& draw) {
    static std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<float> values;
    for (GLint at = 0; at < count;) {
        const auto token = static_cast<GLenum>(buffer[static_cast<std::size_t>(at++)]);
        EXPECT_EQ(token, static_cast<GLenum>(GL_POLYGON_TOKEN));
        if (token != GL_POLYGON_TOKEN) break;
        const int corners = static_cast<int>(buffer[static_cast<std::size_t>(at++)]);
        for (int i = 0; i < corners * 7; ++i)
            values.push_back(buffer[static_cast<std::size_t>(at++)]);
    }
    return values;
}

// The four corners of each of a box's faces as GL received them, in the order of their window
// positions. Feedback splits a quad sent between glBegin and glEnd across one diagonal and one
// from a batch across the other (the rasteriser splits both alike), so faces are compared corner
// by corner, whichever triangles carried them.
std::vector<std::array<float, 7>> face_corners(const std::vector<float>& received_values) {
    constexpr std::size_t per_face = 6 * 7;
    std::vector<std::array<float, 7>> corners;
    for (std::size_t face = 0; face + per_face <= received_values.size(); face += per_face) {
        std::vector<std::array<float, 7>> four;
        for (std::size_t v = face; v < face + per_face; v += 7) {
            std::array<float, 7> corner;
            std::copy(received_values.begin() + static_cast<std::ptrdiff_t>(v),
                      received_values.begin() + static_cast<std::ptrdiff_t>(v + 7), corner.begin());
            const auto same = [&corner](const std::array<float, 7>& other) {
                return std::fabs(other[0] - corner[0]) < 0.01f &&
                       std::fabs(other[1] - corner[1]) < 0.01f;
            };
            if (std::none_of(four.begin(), four.end(), same)) four.push_back(corner);
        }
        std::sort(four.begin(), four.end(), [](const auto& a, const auto& b) {
            return std::round(a[0] * 100) != std::round(b[0] * 100)
                       ? a[0] < b[0]
                       : std::round(a[1] * 100) < std::round(b[1] * 100);
        });
        corners.insert(corners.end(), four.begin(), four.end());
    }
    return corners;
}

// Draws the limbs both ways under the view the caller set and compares what GL received.
void expect_limbs_land_alike(const char* view) {
    const std::uint8_t tan[4] = {200, 150, 100, 255};
    glColor4ubv(tan);
    std::size_t values = 0, positions_differing = 0, colours_differing = 0;
    for (const limb_shape& l : limbs_in_the_room()) {
        const auto under_stack = received([&] {
            glPushMatrix();
            glTranslated(l.x, l.y, l.z);
            glRotated(l.angle, l.axis_x, l.axis_y, 0);
            glTranslated(0, 0, l.length / 2);
            draw_box(l.width, l.depth, l.length);
            glPopMatrix();
        });
        vertex_batch batch;
        model_transform placed = model_transform::current();
        placed.translate(l.x, l.y, l.z);
        placed.rotate(l.angle, l.axis_x, l.axis_y, 0);
        placed.translate(0, 0, l.length / 2);
        add_box(batch, placed, l.width, l.depth, l.length, tan);
        const auto from_batch = received([&] {
            glPushMatrix();
            glLoadIdentity();
            batch.draw(GL_TRIANGLES, vertex_batch::with_normals | vertex_batch::with_colours);
            glPopMatrix();
        });
        const auto stack_corners = face_corners(under_stack);
        const auto batch_corners = face_corners(from_batch);
        ASSERT_EQ(batch_corners.size(), stack_corners.size()) << view;
        for (std::size_t corner = 0; corner < stack_corners.size(); ++corner) {
            for (int i = 0; i < 7; ++i) {
                const float got = batch_corners[corner][static_cast<std::size_t>(i)];
                const float wanted = stack_corners[corner][static_cast<std::size_t>(i)];
                ++values;
                if (got == wanted) continue;
                (i < 3 ? positions_differing : colours_differing) += 1;
                // Window pixels, depth from 0 to 1, colours from 0 to 1.
                EXPECT_NEAR(got, wanted, i < 2 ? 1e-3 : 1e-5) << view;
            }
        }
    }
    // A position that differs (one in a thousand or so) is one whose float no point in the eye's
    // coordinates reaches; placed in plain float arithmetic, a third would differ.
    EXPECT_LT(positions_differing * 500, values * 3 / 7) << view << ": " << positions_differing;
    EXPECT_LT(colours_differing * 2, values * 4 / 7) << view << ": " << colours_differing;
}

TEST_F(model_transform_test, corners_land_where_the_matrix_stack_put_them) {
    glViewport(0, 0, 640, 480);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat light_at[] = {-8.0f, 1.0f, 6.0f, 0.2f};
    glLightfv(GL_LIGHT0, GL_POSITION, light_at);
    set_camera(30, 0, 100, 640, 480, 0, -0.7, 3.141592653589793, 1, 100000);
    expect_limbs_land_alike("the game's camera");

    gl_feedback::set_view();
    glTranslated(100, -20, 0);
    glRotated(30, 1, 1, 0);
    expect_limbs_land_alike("an orthographic view");
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);
}

}  // namespace
