// What lets the frame cull the spikes' far sides: every side is wound counter-clockwise seen from
// outside (its corners turn about its outward normal), and no base ever faces the camera's eye,
// at any height of the flood, so a base is always hidden behind its own sides.
#include <gtest/gtest.h>

#include <cmath>

#include "scenes.h"
#include "world/spike_field.h"

namespace {

struct vec {
    double x, y, z;
};
vec minus(vec a, vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
vec cross(vec a, vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(vec a, vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr vec eye = {30.0, 0.0, 105.0};  // the frame's camera stands 5 above (30, 0, 100)

struct laid_field {
    spikefield field;
    laid_field() { field.lay_out(); }
    vec corner(std::size_t spike, int v, double sink) const {
        const double* p = &field.standing[(spike * spikefield::vertices_per_spike + v) * 3];
        const double* axis = field.spikes[spike].axis;
        return {p[0] + axis[0] * sink, p[1] + axis[1] * sink, p[2] + axis[2] * sink};
    }
    vec normal(std::size_t spike, int v) const {
        const float* n = &field.normals[(spike * spikefield::vertices_per_spike + v) * 3];
        return {n[0], n[1], n[2]};
    }
};

TEST(SpikeFacing, EverySideTurnsCounterClockwiseAboutItsOutwardNormal) {
    const laid_field laid;
    ASSERT_FALSE(laid.field.empty());
    for (std::size_t s = 0; s < laid.field.spikes.size(); ++s) {
        for (int side = 0; side < 4; ++side) {
            const vec a = laid.corner(s, side * 3, 0), b = laid.corner(s, side * 3 + 1, 0),
                      c = laid.corner(s, side * 3 + 2, 0);
            ASSERT_GT(dot(cross(minus(b, a), minus(c, a)), laid.normal(s, side * 3)), 0.0)
                << "spike " << s << " side " << side;
        }
    }
}

TEST(SpikeFacing, NoBaseEverFacesTheCamera) {
    const laid_field laid;
    // Dry, at the floor, half sunk, wholly sunk and at the flood's top (30).
    for (const double water : {-100.0, 0.0, 5.0, 10.0, 30.0}) {
        for (std::size_t s = 0; s < laid.field.spikes.size(); ++s) {
            const double sink = water > 0 ? -laid.field.spikes[s].height * water / 10 : 0.0;
            const vec base_corner = laid.corner(s, 12, sink);
            EXPECT_LT(dot(minus(eye, base_corner), laid.normal(s, 12)), 0.0)
                << "spike " << s << " at water " << water;
        }
    }
}

}  // namespace
