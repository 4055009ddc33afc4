// One physics step of a person: the juggle countdown, the removal test, the pellet test, the
// integration of every point with the room's limits (floor, side wall, the far wall that stops
// and throws back a body, the ledge), one relaxation pass over the sticks, and the glide along
// the queue. Depends on point.h for the particle motion and on person_hits.cpp for the pellet
// test and the scoring side of a wall impact.
#include "world/person.h"

#include <cmath>

#include "world/room.h"

namespace {
constexpr double removal_line_x = 20.0;  // a launched body wholly beyond it has left the room
constexpr double floor_z = 0.0;
constexpr double side_wall_x = -100.0;
constexpr double impact_band = 1.0;   // a point that came less than this from contact_y
                                      // was already touching: it is only held
constexpr double rebound_y = 4.0;     // a struck point leaves the wall at 4 per step...
constexpr double rebound_z = 1.0;     // ...and one unit higher
constexpr double ledge_y = 100.0;     // beyond it the floor is the ledge...
constexpr double ledge_z = 40.0;      // ...at this height
constexpr double walk_arrival = 4.0;  // per axis: within this the glide has arrived
}  // namespace

void person::update(world& game) {
    if (juggle_cooldown > 0) --juggle_cooldown;

    if (launched) {
        // Positions as at the start of the step: the body is gone once no point lags behind.
        removed = true;
        for (const auto& p : points) {
            if (p->x < removal_line_x) {
                removed = false;
                break;
            }
        }

        apply_shot(game);

        // Points appended by a split inside this loop (the rebound) are moved in the same loop.
        low = true;
        for (std::size_t i = 0; i < points.size(); ++i) {
            point& p = *points[i];
            if (p.z > juggle_height) low = false;
            p.integrate();
            apply_bounds(p, game);
        }

        for (auto& s : sticks) s->relax();
    }

    if (walking) walk();
}

void person::apply_bounds(point& p, world& game) {
    // Floor and side wall only clamp the position: the velocity kept in the previous position is
    // cancelled again at the next step, so nothing bounces.
    if (p.z < floor_z) p.z = floor_z;
    if (p.x < side_wall_x) p.x = side_wall_x;

    if (p.y < far_wall_y) {
        p.y = far_wall_contact_y;
        // Whole units of travel toward the wall in this step decide between a strike and a
        // point that was already resting against it.
        if (std::fabs(far_wall_contact_y - p.prev_y) >= impact_band) {
            p.prev_x = p.x;
            p.prev_y = far_wall_contact_y;
            p.prev_z = p.z;
            wall_impact(p, game);
            if (!p.pinned) {
                p.y += rebound_y;
                p.z += rebound_z;
                split_joint(p);
            }
        }
    } else if (p.y > ledge_y && p.z < ledge_z) {
        p.z = ledge_z;
    }
}

void person::split_joint(point& p) {
    for (auto& s : sticks) {
        if (s->b != &p) continue;
        auto copy = std::make_unique<point>();
        copy->x = p.x;
        copy->y = p.y;
        copy->z = p.z;
        copy->prev_x = p.prev_x;
        copy->prev_y = p.prev_y;
        copy->prev_z = p.prev_z;
        copy->mass = p.mass;
        copy->damping = p.damping;
        copy->gravity = p.gravity;
        copy->pinned = p.pinned;
        s->b = copy.get();
        points.push_back(std::move(copy));
    }
}

void person::walk() {
    if (points.empty()) {
        walking = false;
        return;
    }
    point& head = *points[0];
    const double step_x = (walk_target_x - head.x) / walk_divisor;
    const double step_y = (walk_target_y - head.y) / walk_divisor;
    const double step_z = (walk_target_z - head.z) / walk_divisor;
    // A rigid glide: positions move, velocities stay zero.
    for (auto& p : points) {
        p->x += step_x;
        p->y += step_y;
        p->z += step_z;
        p->prev_x = p->x;
        p->prev_y = p->y;
        p->prev_z = p->z;
    }
    // Arrival counts whole units of the remaining offset on each axis.
    if (std::fabs(head.x - walk_target_x) < walk_arrival &&
        std::fabs(head.y - walk_target_y) < walk_arrival &&
        std::fabs(head.z - walk_target_z) < walk_arrival) {
        walking = false;
    }
}
