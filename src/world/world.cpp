// The world's line of people: construction with twenty-one people outside the basement window,
// the line-up that sends the front person to the launch pad and everyone else one spot up, the
// launch that the lever triggers, and the advance that lets the launched person go and brings a
// newcomer to the back. Depends on person.h and the world's generator.
#include "world/world.h"

#include <algorithm>

namespace {
// Spots of point 0 (the top of the head); the line runs along x = -115 toward -y.
constexpr double pad_x = -70.0, pad_y = 110.0;  // the launch pad on the side ledge
constexpr double line_x = -115.0;
constexpr double line_front_y = 90.0;  // place 1, right behind the front person
constexpr double line_spacing = 10.0;
constexpr double spot_z = 63.0;
constexpr double walk_divisor_steps = 10.0;  // a tenth of the remaining way per step
constexpr std::size_t line_length = 21;
constexpr std::int32_t advance_delay = 5;  // the advance comes in the sixth update after a launch

// Launch kicks, per body point (units per step).
constexpr std::size_t kicked_points = 11;  // the body as built; copies made by splits are not
// -3 .. +5 in x, toward the camera on average, written as the game always has: 8 r + 1 - 4.
constexpr double kick_x_range = 8.0, kick_x_lift = 1.0, kick_x_drop = 4.0;
constexpr double kick_y_per_force = 0.25;                // up to -0.5 force across the room...
constexpr double kick_y_base = -0.3;                     // ...and always at least this
constexpr double kick_z_range = 4.0, kick_z_base = 3.0;  // 3 .. 7 upward

double line_spot_y(std::size_t place) {
    return line_front_y - line_spacing * (static_cast<double>(place) - 1.0);
}

void send(person& walker, double x, double y, double z) {
    walker.walking = true;
    walker.walk_target_x = x;
    walker.walk_target_y = y;
    walker.walk_target_z = z;
    walker.walk_divisor = walk_divisor_steps;
}
}  // namespace

world::world(std::uint32_t seed) : random(seed) {
    for (std::size_t k = 0; k + 1 < line_length; ++k) add_newcomer(line_spot_y(k + 1));
    blood_map.assign(blood_map_cells, 0.0);
    line_up();
    add_newcomer(line_spot_y(queue.size()));
    advance_timer = -1;
}

void world::add_newcomer(double y) {
    ++line_changes;
    auto made = std::make_unique<person>(random);
    made->place(line_x, y, spot_z);
    queue.push_back(made.get());
    bodies.push_back(std::move(made));
}

void world::line_up() {
    if (queue.empty()) return;
    send(*queue.front(), pad_x, pad_y, spot_z);
    for (std::size_t k = 1; k < queue.size(); ++k) send(*queue[k], line_x, line_spot_y(k), spot_z);
}

void world::launch(double force) {
    if (queue.empty()) return;
    person& flung = *queue.front();
    // Still on the way to the pad: the lever does nothing.
    if (flung.walking) return;
    const std::size_t count = std::min(kicked_points, flung.points.size());
    for (std::size_t i = 0; i < count; ++i) {
        point& p = *flung.points[i];
        const int r1 = random.next();
        const int r2 = random.next();
        const int r3 = random.next();
        // The position moves and the previous position stays: a velocity kick.
        p.x += kick_x_range * r3 / random_max + kick_x_lift - kick_x_drop;
        p.y += (2.0 * r2 / random_max) * (-force) * kick_y_per_force + kick_y_base;
        p.z += kick_z_range * r1 / random_max + kick_z_base;
    }
    if (!flung.launched) ++people_launched;
    flung.launched = true;
    ++line_changes;
    advance_timer = advance_delay;
}

void world::advance() {
    if (!queue.empty()) queue.pop_front();
    line_up();
    add_newcomer(line_spot_y(queue.size()));
}

void world::play(sound_cue cue) {
    // The variant is drawn whether or not anything will play it, so that the game's numbers do
    // not depend on the sound.
    const int variants = sound_cue_variants[static_cast<int>(cue)];
    sounds.push_back({cue, random.next() % variants});
}
