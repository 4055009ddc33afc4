// The box and pyramid primitives, read back through GL's feedback mode on a real context: where
// the corners land, which texture corner each carries, the normals that light them and the
// colours of the pyramid.
#include "gfx/box.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gl_feedback.h"

namespace {

// The box and the pyramid under the capture's view, from GL's default drawing state.
class box_drawing : public gl_feedback::gl_test {};

constexpr double position_tolerance = 1e-3;  // window depth comes back as a float
constexpr double normal_tolerance = 1e-4;    // lighting runs in floats

struct corner {
    double x, y, z;
};

void expect_at(const gl_feedback::vertex& drawn, const corner& expected, const char* what) {
    EXPECT_NEAR(drawn.x, expected.x, position_tolerance) << what;
    EXPECT_NEAR(drawn.y, expected.y, position_tolerance) << what;
    EXPECT_NEAR(drawn.z, expected.z, position_tolerance) << what;
}

void expect_normal(const gl_feedback::normal& lit, const corner& expected, const char* what) {
    EXPECT_NEAR(lit.x, expected.x, normal_tolerance) << what;
    EXPECT_NEAR(lit.y, expected.y, normal_tolerance) << what;
    EXPECT_NEAR(lit.z, expected.z, normal_tolerance) << what;
}

// The box's faces in drawing order: the name, the normal and the corners, in units of the half
// sizes, that carry the texture corners (0,0), (1,0), (1,1), (0,1).
struct box_face {
    const char* name;
    corner normal;
    corner corners[4];
};

const box_face box_faces[6] = {
    {"-X", {-1, 0, 0}, {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}},
    {"+Z", {0, 0, 1}, {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}}},
    {"+X", {1, 0, 0}, {{1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}}},
    {"-Z", {0, 0, -1}, {{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}}},
    {"-Y", {0, -1, 0}, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}},
    {"+Y", {0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
};

// Which of the four texture corners (0,0) (1,0) (1,1) (0,1) a vertex carries, or -1.
int texture_corner(const gl_feedback::vertex& v) {
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(v.s - corners[i][0]) < 1e-6 && std::fabs(v.t - corners[i][1]) < 1e-6)
            return i;
    }
    return -1;
}

// Each face comes back as two triangles; every one of its six vertices must sit at the corner
// that its texture coordinates name.
void expect_box(const std::vector<gl_feedback::primitive>& drawn, corner offset, double hx,
                double hy, double hz) {
    ASSERT_EQ(drawn.size(), 12u);
    for (int face = 0; face < 6; ++face) {
        const box_face& expected = box_faces[face];
        bool seen[4] = {false, false, false, false};
        for (int half = 0; half < 2; ++half) {
            for (const auto& v : drawn[static_cast<size_t>(2 * face + half)].vertices) {
                const int which = texture_corner(v);
                ASSERT_GE(which, 0) << expected.name;
                seen[which] = true;
                const corner& unit = expected.corners[which];
                expect_at(v,
                          {offset.x + unit.x * hx, offset.y + unit.y * hy, offset.z + unit.z * hz},
                          expected.name);
            }
        }
        for (bool corner_seen : seen) EXPECT_TRUE(corner_seen) << expected.name;
    }
}

TEST_F(box_drawing, BoxCornersCarryTheirTextureCornersFaceByFace) {
    expect_box(gl_feedback::capture([] { draw_box(2, 4, 6); }), {0, 0, 0}, 1, 2, 3);
}

TEST_F(box_drawing, BoxIsDrawnAtTheCurrentOriginAndLeavesTheMatrixAlone) {
    GLdouble before[16], after[16];
    const auto drawn = gl_feedback::capture([&] {
        glTranslated(10, -20, 30);
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        draw_box(2, 4, 6);
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
    });
    expect_box(drawn, {10, -20, 30}, 1, 2, 3);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
}

TEST_F(box_drawing, BoxWithNoDepthIsDrawnFlatWithAllSixFaces) {
    expect_box(gl_feedback::capture([] { draw_box(2, 0, 6); }), {0, 0, 0}, 1, 0, 3);
}

TEST_F(box_drawing, BoxFacesAreLitByTheirOutwardUnitNormals) {
    const auto normals = gl_feedback::normals_of([] { draw_box(2, 4, 6); });
    ASSERT_EQ(normals.size(), 6u * 6u);
    for (size_t i = 0; i < normals.size(); ++i) {
        expect_normal(normals[i], box_faces[i / 6].normal, box_faces[i / 6].name);
    }
}

TEST_F(box_drawing, BoxKeepsTheCallersColour) {
    glColor4d(0.2, 0.4, 0.6, 0.8);
    const auto drawn = gl_feedback::vertices_of(gl_feedback::capture([] { draw_box(1, 1, 1); }));
    ASSERT_EQ(drawn.size(), 36u);
    for (const auto& v : drawn) {
        EXPECT_NEAR(v.r, 0.2, 1e-6);
        EXPECT_NEAR(v.g, 0.4, 1e-6);
        EXPECT_NEAR(v.b, 0.6, 1e-6);
        EXPECT_NEAR(v.a, 0.8, 1e-6);
    }
}

// The pyramid of base 2 by 4 and height 10: the four sides, then the base as two triangles.
TEST_F(box_drawing, PyramidSidesRunFromTheApexToTheirBaseCorners) {
    const auto drawn = gl_feedback::capture([] { draw_pyramid(2, 4, 10, 0, 0, 0, 0, 0, 0); });
    ASSERT_EQ(drawn.size(), 4u + 2u);
    const corner apex = {0, 0, 5};
    const corner b1 = {1, 2, -5}, b2 = {-1, 2, -5}, b3 = {-1, -2, -5}, b4 = {1, -2, -5};
    const struct {
        const char* name;
        corner first, second;
    } sides[4] = {{"+Y", b1, b2}, {"-X", b2, b3}, {"-Y", b3, b4}, {"+X", b4, b1}};
    for (int i = 0; i < 4; ++i) {
        const auto& triangle = drawn[static_cast<size_t>(i)].vertices;
        ASSERT_EQ(triangle.size(), 3u);
        expect_at(triangle[0], apex, sides[i].name);
        expect_at(triangle[1], sides[i].first, sides[i].name);
        expect_at(triangle[2], sides[i].second, sides[i].name);
    }
    // The base quad B1 B2 B3 B4 splits into (B1, B2, B4) and (B2, B3, B4).
    const corner base[6] = {b1, b2, b4, b2, b3, b4};
    for (int i = 0; i < 6; ++i) {
        expect_at(drawn[4u + static_cast<size_t>(i / 3)].vertices[static_cast<size_t>(i % 3)],
                  base[i], "base");
    }
}

TEST_F(box_drawing, PyramidSidesAndBaseAreLitByTheirUnitNormals) {
    const auto normals =
        gl_feedback::normals_of([] { draw_pyramid(2, 4, 10, 255, 255, 255, 255, 255, 255); });
    ASSERT_EQ(normals.size(), 4u * 3u + 6u);
    const double across_y = std::sqrt(104.0), across_x = std::sqrt(101.0);
    const corner expected[5] = {{0, 10 / across_y, 2 / across_y},
                                {-10 / across_x, 0, 1 / across_x},
                                {0, -10 / across_y, 2 / across_y},
                                {10 / across_x, 0, 1 / across_x},
                                {0, 0, -1}};
    for (size_t i = 0; i < normals.size(); ++i) {
        expect_normal(normals[i], expected[std::min<size_t>(i / 3, 4)], "pyramid");
    }
}

TEST_F(box_drawing, FlatPyramidWithoutDepthFacesUpInsteadOfLosingItsNormals) {
    const auto normals =
        gl_feedback::normals_of([] { draw_pyramid(2, 0, 0, 255, 255, 255, 255, 255, 255); });
    ASSERT_EQ(normals.size(), 4u * 3u + 6u);
    for (size_t i = 0; i < 12; ++i) expect_normal(normals[i], {0, 0, 1}, "flat side");
}

TEST_F(box_drawing, PyramidColoursCountByTheirLowEightBits) {
    const struct {
        int given;
        int drawn;
    } components[6] = {{256, 0}, {-1, 255}, {300, 44}, {511, 255}, {128, 128}, {-256, 0}};
    const auto drawn = gl_feedback::capture([&] {
        draw_pyramid(2, 4, 10, components[0].given, components[1].given, components[2].given,
                     components[3].given, components[4].given, components[5].given);
    });
    const auto channel = [](const gl_feedback::vertex& v, int i) {
        return static_cast<int>(std::lround(255 * (i == 0 ? v.r : i == 1 ? v.g : v.b)));
    };
    ASSERT_EQ(drawn.size(), 6u);
    for (size_t shape = 0; shape < drawn.size(); ++shape) {
        const auto& vertices = drawn[shape].vertices;
        for (size_t k = 0; k < vertices.size(); ++k) {
            // Only a side's first vertex is the apex; the base corners and the base quad take
            // the base colour.
            const int first = (shape < 4 && k == 0) ? 0 : 3;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(channel(vertices[k], i), components[first + i].drawn)
                    << "primitive " << shape << " vertex " << k << " channel " << i;
            }
        }
    }
    GLdouble current[4];
    glGetDoublev(GL_CURRENT_COLOR, current);
    EXPECT_NEAR(current[0], 1.0, 1e-6);
    EXPECT_NEAR(current[1], 128 / 255.0, 1e-6);
    EXPECT_NEAR(current[2], 0.0, 1e-6);
}

}  // namespace
