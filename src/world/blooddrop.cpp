// The blood drops' birth: a drop leaves a body point with the point's horizontal velocity,
// jittered, falling at 2..4 units per step. Their per-frame life is in world_update.cpp, their
// sprite in the view. Depends on the world's generator.
#include "world/blooddrop.h"

#include "world/world.h"

namespace {
constexpr double drop_mass = 0.1;
constexpr double drop_damping = 0.94;
constexpr double drop_fall = 3.0;  // units per step downward at birth, give or take one
constexpr double smallest_size = 0.1;
constexpr double size_range = 0.4;  // sizes 0.1 .. 0.5
// A drop from a point held on a spike is already past its lifetime: it shows for one frame.
constexpr std::int32_t spent_age = 10000;

// A fraction from -1 to 1.
double jitter(generator& random) {
    return 2.0 * random.next() / random_max - 1.0;
}
}  // namespace

void world::spawn_blood_drop(const point& source) {
    auto drop = std::make_unique<blooddrop>();
    point& q = drop->p;
    q.x = source.x;
    q.y = source.y;
    q.z = source.z;
    // The three jitters are drawn in x, y, z order.
    const double u1 = jitter(random);
    const double u2 = jitter(random);
    const double u3 = jitter(random);
    q.prev_x = source.prev_x + u1;
    q.prev_y = source.prev_y + u2;
    q.prev_z = source.z + drop_fall + u3;
    q.mass = drop_mass;
    q.damping = drop_damping;
    q.gravity = default_gravity;
    q.pinned = false;
    drop->size = smallest_size + size_range * random.next() / random_max;
    drop->age = source.pinned ? spent_age : 0;
    blood_drops.push_back(std::move(drop));
}
