// The matrix stack's float arithmetic: translating, rotating and scaling as Mesa's matrix code
// does it (a rotation about a single axis built directly, any other from the normalised axis), the
// product in the same order of operations, and the vertex stage's sums; then the eye point that
// gives the same clip coordinates. Depends on GL (reading its matrices) and the C library's float
// functions.
#include "gfx/model_transform.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Below this length an axis gives no direction, and GL leaves the matrix as it was.
constexpr float shortest_axis = 1.0e-4f;
// How far, in steps from one float to the next, a coordinate is moved to hit the clip coordinate
// the matrix stack gave; the nearest point in floats is at most a step or two away.
constexpr int widest_search = 4;

// The vertex stage's product of a matrix's row with (x, y, z, 1): a multiply, then adds from left
// to right, each rounded to float.
float row_times(const float (&m)[16], int row, float x, float y, float z) {
    float sum = m[row] * x;
    sum = sum + m[4 + row] * y;
    sum = sum + m[8 + row] * z;
    return sum + m[12 + row];
}

// The product a * b as GL forms it, row by row, each sum from left to right.
void product(const float (&a)[16], const float (&b)[16], float (&out)[16]) {
    for (int row = 0; row < 4; ++row) {
        const float a0 = a[row], a1 = a[4 + row], a2 = a[8 + row], a3 = a[12 + row];
        for (int col = 0; col < 4; ++col) {
            const float* column = b + 4 * col;
            out[4 * col + row] = a0 * column[0] + a1 * column[1] + a2 * column[2] + a3 * column[3];
        }
    }
}

// Where a clip coordinate lands in the window along one axis: its part of the viewport's half
// size past the viewport's middle, as the vertex stage's last step works it.
float window_at(float clip, float one_over_w, float half_size, float middle) {
    return std::fma(clip * one_over_w, half_size, middle);
}
}  // namespace

model_transform::model_transform() {
    std::memcpy(modelview, identity, sizeof identity);
    std::memcpy(projection, identity, sizeof identity);
    std::memcpy(whole, identity, sizeof identity);
}

model_transform model_transform::current() {
    model_transform now;
    glGetFloatv(GL_MODELVIEW_MATRIX, now.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, now.projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat depth_range[2];
    glGetFloatv(GL_DEPTH_RANGE, depth_range);
    for (int axis = 0; axis < 2; ++axis) {
        now.half_size[axis] = static_cast<float>(viewport[2 + axis]) / 2.0f;
        now.middle[axis] = now.half_size[axis] + static_cast<float>(viewport[axis]);
    }
    now.half_size[2] = (depth_range[1] - depth_range[0]) / 2.0f;
    now.middle[2] = (depth_range[1] + depth_range[0]) / 2.0f;
    now.form_whole();
    return now;
}

void model_transform::form_whole() {
    product(projection, modelview, whole);
}

void model_transform::multiply(const float (&by)[16]) {
    float result[16];
    product(modelview, by, result);
    std::memcpy(modelview, result, sizeof result);
}

void model_transform::translate(double x, double y, double z) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    float* m = modelview;
    for (int row = 0; row < 4; ++row) {
        m[12 + row] = m[row] * fx + m[4 + row] * fy + m[8 + row] * fz + m[12 + row];
    }
    form_whole();
}

void model_transform::scale(double x, double y, double z) {
    const float f[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 4; ++row) modelview[4 * col + row] *= f[col];
    }
    scaled = scaled || f[0] != 1.0f || f[1] != 1.0f || f[2] != 1.0f;
    form_whole();
}

void model_transform::rotate(double degrees, double axis_x, double axis_y, double axis_z) {
    const float angle = static_cast<float>(degrees);
    float x = static_cast<float>(axis_x), y = static_cast<float>(axis_y),
          z = static_cast<float>(axis_z);
    // The angle in radians is worked in double, then taken to float by sinf and cosf.
    const float s = std::sin(static_cast<float>(angle * pi / 180.0));
    const float c = std::cos(static_cast<float>(angle * pi / 180.0));
    float r[16];
    std::memcpy(r, identity, sizeof r);
    const auto at = [&r](int row, int col) -> float& { return r[4 * col + row]; };
    bool single_axis = false;
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        single_axis = true;
        at(0, 0) = c;
        at(1, 1) = c;
        at(0, 1) = z < 0.0f ? s : -s;
        at(1, 0) = z < 0.0f ? -s : s;
    } else if (x == 0.0f && y != 0.0f && z == 0.0f) {
        single_axis = true;
        at(0, 0) = c;
        at(2, 2) = c;
        at(0, 2) = y < 0.0f ? -s : s;
        at(2, 0) = y < 0.0f ? s : -s;
    } else if (x != 0.0f && y == 0.0f && z == 0.0f) {
        single_axis = true;
        at(1, 1) = c;
        at(2, 2) = c;
        at(1, 2) = x < 0.0f ? s : -s;
        at(2, 1) = x < 0.0f ? -s : s;
    }
    if (!single_axis) {
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length <= shortest_axis) return;
        x /= length;
        y /= length;
        z /= length;
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s;
        const float one_c = 1.0f - c;
        at(0, 0) = (one_c * xx) + c;
        at(0, 1) = (one_c * xy) - zs;
        at(0, 2) = (one_c * zx) + ys;
        at(1, 0) = (one_c * xy) + zs;
        at(1, 1) = (one_c * yy) + c;
        at(1, 2) = (one_c * yz) - xs;
        at(2, 0) = (one_c * zx) - ys;
        at(2, 1) = (one_c * yz) + xs;
        at(2, 2) = (one_c * zz) + c;
    }
    multiply(r);
    form_whole();
}

void model_transform::place(float x, float y, float z, float out[4]) const {
    // The clip coordinates the matrix stack gives the corner, and where they land in the window.
    float wanted[4];
    for (int row = 0; row < 4; ++row) wanted[row] = row_times(whole, row, x, y, z);
    float wanted_window[3];
    for (int axis = 0; axis < 3; ++axis) {
        wanted_window[axis] =
            window_at(wanted[axis], 1.0f / wanted[3], half_size[axis], middle[axis]);
    }

    // The eye point, first as the model-view matrix puts it. Under a perspective projection (its
    // last row 0 0 -1 0) the eye depth is w itself, taken exactly: w weighs every value GL
    // interpolates across a triangle (the texture's coordinates, the lit colours), and the depth
    // then lands within a rounding of where it landed. Otherwise the depth is moved, a float at a
    // time, to one that lands where the corner's did. Then across and up alike; when no float
    // lands exactly, the nearest.
    const float(&p)[16] = projection;
    float at[3];
    for (int row = 0; row < 3; ++row) at[row] = row_times(modelview, row, x, y, z);
    const bool perspective = p[3] == 0 && p[7] == 0 && p[11] == -1 && p[15] == 0;
    if (perspective) at[2] = -wanted[3];
    const auto lands = [&](int axis) {
        const float w = row_times(p, 3, at[0], at[1], at[2]);
        return window_at(row_times(p, axis, at[0], at[1], at[2]), 1.0f / w, half_size[axis],
                         middle[axis]);
    };
    for (const int axis : {2, 0, 1}) {
        if (axis == 2 && perspective) continue;
        const float start = at[axis];
        float best = start, best_miss = -1;
        float down = start, up = start;
        for (int step = 0; step <= widest_search && best_miss != 0; ++step) {
            for (const float candidate : {down, up}) {
                at[axis] = candidate;
                const float miss = std::fabs(lands(axis) - wanted_window[axis]);
                if (best_miss < 0 || miss < best_miss) {
                    best = candidate;
                    best_miss = miss;
                }
            }
            down = std::nextafter(down, -INFINITY);
            up = std::nextafter(up, INFINITY);
        }
        at[axis] = best;
    }
    std::memcpy(out, at, sizeof at);

    // Under a perspective projection the depth still lands within a rounding of the corner's, and
    // at a box's edge, where two faces meet at the same depth, a rounding decides which face shows.
    // The point's fourth coordinate, 1 but for a few steps of a float, takes up the rounding: the
    // projection weighs it into the clip depth alone (its column is 0 but there), by about 2,
    // where the clip depth's own steps are hundreds of times coarser.
    out[3] = 1.0f;
    if (!perspective || p[14] == 0) return;
    const auto clip_depth = [&](float w) {
        float sum = p[2] * at[0];
        sum = sum + p[6] * at[1];
        sum = sum + p[10] * at[2];
        return sum + p[14] * w;
    };
    const double without_w = static_cast<double>(clip_depth(0.0f));
    const float start = static_cast<float>((static_cast<double>(wanted[2]) - without_w) / p[14]);
    float best = start, best_miss = std::fabs(clip_depth(start) - wanted[2]);
    float down = start, up = start;
    for (int step = 0; step < widest_search && best_miss != 0; ++step) {
        down = std::nextafter(down, -INFINITY);
        up = std::nextafter(up, INFINITY);
        for (const float candidate : {down, up}) {
            const float miss = std::fabs(clip_depth(candidate) - wanted[2]);
            if (miss < best_miss) {
                best = candidate;
                best_miss = miss;
            }
        }
    }
    out[3] = best;
}

void model_transform::turn_normal(float x, float y, float z, float out[3]) const {
    // The camera, the turns and the moves keep angles: GL's inverse of such a matrix is its
    // transpose, divided by the square of its scale when it was scaled alike along every axis
    // (that square read from its first row), and the inverse's transpose is then the matrix
    // itself, so divided.
    const float* m = modelview;
    float divide = 1.0f;
    if (scaled) {
        const float square = m[0] * m[0] + m[4] * m[4] + m[8] * m[8];
        divide = square != 0.0f ? 1.0f / square : 1.0f;
    }
    for (int row = 0; row < 3; ++row) {
        float sum = (divide * m[row]) * x;
        sum = sum + (divide * m[4 + row]) * y;
        sum = sum + (divide * m[8 + row]) * z;
        out[row] = sum;
    }
}
