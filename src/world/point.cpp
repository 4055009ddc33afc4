// The motion of a single particle and of a single distance constraint: Verlet integration with a
// mass-dependent damping, and one relaxation of a stick. Body points and blood drops both move
// through integrate. Depends only on point.h.
#include "world/point.h"

#include <cmath>

namespace {
// The carried-over velocity is scaled by 1 - 1 / (mass + 50): 50/51 for a body point, so a freely
// falling body point tends to 0.31 * 51 = 15.81 units per step.
constexpr double damping_offset = 50.0;
// A stick pulls toward its rest length on 0.985 of the current offset, so each pass leaves the
// distance at rest_length + 0.015 * (distance before): sticks settle at rest_length / 0.985.
constexpr double stick_factor = 0.985;
}  // namespace

void point::integrate() {
    const double keep = 1.0 - 1.0 / (mass + damping_offset);
    const double new_x = x + (x - prev_x) * damping * keep;
    const double new_y = y + (y - prev_y) * damping * keep;
    const double new_z = z + (z - prev_z) * damping * keep + gravity;
    prev_x = x;
    prev_y = y;
    prev_z = z;
    x = new_x;
    y = new_y;
    z = new_z;
    if (pinned) {
        // Held on a spike: the position goes back to the pin, the previous position keeps the
        // step's value, so the point leaves with some velocity once the water frees it.
        x = pin_x;
        y = pin_y;
        z = pin_z;
    }
}

void stick::relax() {
    const double dx = stick_factor * (b->x - a->x);
    const double dy = stick_factor * (b->y - a->y);
    const double dz = stick_factor * (b->z - a->z);
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Two ends on the same spot give the stick no direction to push along; leave it for this
    // pass rather than fill the body with NaN.
    if (!(length > 0.0)) return;
    const double r = (rest_length - length) / length;
    const double total_mass = a->mass + b->mass;
    const double weight_a = b->mass / total_mass;
    const double weight_b = a->mass / total_mass;
    // Only positions move: the correction turns into velocity at the next integration.
    a->x -= dx * r * weight_a;
    a->y -= dy * r * weight_a;
    a->z -= dz * r * weight_a;
    b->x += dx * r * weight_b;
    b->y += dy * r * weight_b;
    b->z += dz * r * weight_b;
}
