// The camera on a real GL context: the matrices GL holds after set_camera, the clip transform
// read from them, and flip_sign.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/camera.h"
#include "gl_window.h"

namespace {
constexpr double pi = 3.141592653589793;

struct matrices {
    double projection[16];
    double modelview[16];
};

matrices read_matrices() {
    matrices m{};
    glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, m.modelview);
    return m;
}

// What GLU builds for the expected perspective and view, on a clean stack.
matrices expected(double aspect, double near_plane, double far_plane, const double eye[3],
                  const double centre[3], const double up[3]) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(80.0, aspect, near_plane, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], up[0], up[1], up[2]);
    return read_matrices();
}

void expect_same(const matrices& got, const matrices& want) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got.projection[i], want.projection[i], 1e-9) << "projection " << i;
        EXPECT_NEAR(got.modelview[i], want.modelview[i], 1e-9) << "modelview " << i;
    }
}

class Camera : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(open_gl_window()); }
};

TEST_F(Camera, TheGamesViewLooksDownIntoTheRoomFromFiveUnitsAbove) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);  // rubbish left behind must not matter
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(5, 6, 7);

    set_camera(30, 0, 100, 640, 480, 0, -0.7, pi, 1, 100000);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    const matrices got = read_matrices();

    const double eye[3] = {30, 0, 105};
    const double centre[3] = {30 + std::cos(0.7) * std::cos(pi), std::cos(0.7) * std::sin(pi),
                              105 - std::sin(0.7)};
    const double up[3] = {0, 0, 1};
    expect_same(got, expected(640.0 / 480.0, 1, 100000, eye, centre, up));

    // The eye maps to the origin of eye space and the room's centre lies ahead and below.
    EXPECT_NEAR(got.modelview[12] + got.modelview[0] * 30 + got.modelview[8] * 105, 0, 1e-9);
}

TEST_F(Camera, UpTiltOfPiTurnsThePictureOverAndMinusPiDoesNot) {
    set_camera(0, 0, 0, 640, 480, pi, -0.3, 0, 1, 1000);
    const matrices over = read_matrices();
    const double eye[3] = {0, 0, 5};
    const double centre[3] = {std::cos(-0.3), 0, 5 + std::sin(-0.3)};
    const double up_over[3] = {0, -std::tan(pi), -1};
    expect_same(over, expected(640.0 / 480.0, 1, 1000, eye, centre, up_over));

    set_camera(0, 0, 0, 640, 480, -pi, -0.3, 0, 1, 1000);
    const matrices upright = read_matrices();
    const double up_upright[3] = {0, std::tan(-pi), 1};
    expect_same(upright, expected(640.0 / 480.0, 1, 1000, eye, centre, up_upright));
}

// The clip transform places points where GLU's projection puts them on the window, for points
// in front of the camera, and gives a w of zero or less behind it.
TEST_F(Camera, ClipTransformLandsPointsWhereGluProjectDoes) {
    set_camera(30.0, 0.0, 100.0, 640.0, 480.0, 0.0, -0.7, pi, 1.0, 100000.0);
    const clip_transform camera = clip_transform::current();
    const matrices m = read_matrices();
    const GLint viewport[4] = {0, 0, 640, 480};
    const double points[][3] = {{0, 0, 0}, {-100, -100, 0}, {-100, 100, 30}, {50, 20, 5}};
    for (const auto& p : points) {
        double clip[4];
        camera.apply(p[0], p[1], p[2], clip);
        ASSERT_GT(clip[3], 0.0);
        double wx, wy, wz;
        ASSERT_EQ(gluProject(p[0], p[1], p[2], m.modelview, m.projection, viewport, &wx, &wy, &wz),
                  GL_TRUE);
        EXPECT_NEAR((clip[0] / clip[3] + 1) * 320, wx, 1e-6);
        EXPECT_NEAR((clip[1] / clip[3] + 1) * 240, wy, 1e-6);
        EXPECT_NEAR((clip[2] / clip[3] + 1) / 2, wz, 1e-9);
    }
    // Behind the eye, which stands 5 units above (30, 0, 100), looking down toward -x.
    double behind[4];
    camera.apply(200.0, 0.0, 250.0, behind);
    EXPECT_LE(behind[3], 0.0);
}

TEST(FlipSign, FollowsTheTruncatedHalfTurnCount) {
    struct sample {
        double angle, sign;
    };
    const sample samples[] = {
        {-2.4 * pi, -1},
        {-1.5 * pi - 1e-9, -1},
        {-1.5 * pi + 1e-9, 1},
        {-pi, 1},
        {-0.5 * pi, 1},
        {0, 1},
        {0.5 * pi - 1e-9, 1},
        {0.5 * pi, -1},
        {pi, -1},
        {1.5 * pi - 1e-9, -1},
        {1.5 * pi, 1},
        {2.4 * pi, 1},
    };
    for (const sample& s : samples) EXPECT_EQ(flip_sign(s.angle), s.sign) << s.angle / pi << " pi";
}
}  // namespace
