// Camera and projection: gluPerspective and gluLookAt from a position and three angles.
// Depends on OpenGL and GLU only.
#include "gfx/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {
constexpr double field_of_view_degrees = 80.0;
constexpr double eye_above_position = 5.0;  // the eye stands this far above the given z
constexpr double pi = 3.141592653589793;
}  // namespace

// Counts how many half turns the angle lies past -pi/2. For pi, (pi + pi/2) / pi is 1.5, cut to 1,
// which is odd, so the result is -1.
double flip_sign(double angle) {
    // Truncation toward zero, not floor: (-3pi/2, -pi/2) still counts as even.
    const long long half_turns = static_cast<long long>((angle + pi / 2) / pi);
    // The remainder of a negative odd count is -1, so the test is against 0 rather than 1.
    return (half_turns % 2 != 0) ? -1.0 : 1.0;
}

void look_from_angles(double eye_x, double eye_y, double eye_z, double up_tilt, double pitch,
                      double yaw) {
    // The centre lies one unit from the eye; with both angles 0 it is straight along +x.
    const double centre_x = eye_x + std::cos(pitch) * std::cos(yaw);
    const double centre_y = eye_y + std::cos(pitch) * std::sin(yaw);
    const double centre_z = eye_z + std::sin(pitch);
    const double tilt_sign = flip_sign(up_tilt);
    const double pitch_sign = flip_sign(pitch);
    // tan repeats every half turn, so tilt_sign restores the side that up_tilt leans to: at 3pi/4
    // the tangent is -1 and the sign -1, giving up (0, 1, -1) for a level pitch. Its length is
    // irrelevant, as gluLookAt normalizes.
    gluLookAt(eye_x, eye_y, eye_z, centre_x, centre_y, centre_z, 0.0, tilt_sign * std::tan(up_tilt),
              tilt_sign * pitch_sign);
}

void set_camera(double x, double y, double z, double viewport_width, double viewport_height,
                double up_tilt, double pitch, double yaw, double near_plane, double far_plane) {
    glMatrixMode(GL_PROJECTION);
    // gluPerspective and gluLookAt multiply the current matrix, so each needs an identity loaded
    // first.
    glLoadIdentity();
    gluPerspective(field_of_view_degrees, viewport_width / viewport_height, near_plane, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    look_from_angles(x, y, z + eye_above_position, up_tilt, pitch, yaw);
}

// A snapshot: later changes to GL's matrices do not reach it.
clip_transform clip_transform::current() {
    double modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    clip_transform both;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelview[col * 4 + k];
            both.m[col * 4 + row] = sum;
        }
    }
    return both;
}

void clip_transform::apply(double x, double y, double z, double clip[4]) const {
    for (int row = 0; row < 4; ++row) {
        // The point's own w is taken as 1, so m[12] to m[15] are added whole. Dividing by clip[3]
        // is left to the caller.
        clip[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
}
