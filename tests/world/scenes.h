// Scenes of the game world shared by the world's tests and the benchmarks: a world whose generator
// starts over, a lone person set up in the room, a world whose front person stands on the pad, a
// body in flight, a body on the spikes, a crowd of bodies in flight, and a pellet aimed from the
// gun's muzzle through a point. Depends on the world's headers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "world/controls.h"
#include "world/person.h"
#include "world/world.h"

namespace scenes {

// The world's score, popups, blood drops, shot and flood as they are at start-up, and its
// generator started over from seed: what a test draws then comes as from a fresh generator. The
// people in line stay.
inline void reset_game_state(world& room, unsigned seed = 1) {
    room.score = 0;
    room.max_juggle = 0;
    room.popups.clear();
    room.blood_drops.clear();
    room.sounds.clear();
    room.shot = segment{{0, 0, 0}, {0, 0, 0}};
    room.water_level = -100.0;
    room.random.seed(seed);
}

// A person with point 0 at (x, y, z), at rest, clothed from the room's generator; launched, it is
// simulated by its step.
inline std::unique_ptr<person> person_at(world& room, double x, double y, double z,
                                         bool launched = true) {
    auto made = std::make_unique<person>(room.random);
    made->place(x, y, z);
    made->launched = launched;
    return made;
}

// Gives every point of the body the same velocity (units per step).
inline void set_velocity(person& body, double vx, double vy, double vz) {
    for (auto& p : body.points) {
        p->prev_x = p->x - vx;
        p->prev_y = p->y - vy;
        p->prev_z = p->z - vz;
    }
}

constexpr double pellet_length = 200.0;

// A pellet from the muzzle through target, 200 units long.
inline segment pellet_through(vec3 target) {
    const double dx = target.x - muzzle.x, dy = target.y - muzzle.y, dz = target.z - muzzle.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double scale = length > 0.0 ? pellet_length / length : 0.0;
    return segment{muzzle, {muzzle.x + dx * scale, muzzle.y + dy * scale, muzzle.z + dz * scale}};
}

inline void clear_shot(world& room) {
    room.shot = segment{{0, 0, 0}, {0, 0, 0}};
}

// Steps the world (rules only) until the front person stands on the pad.
inline void walk_front_to_pad(world& room) {
    for (int guard = 0; guard < 200 && room.queue.front()->walking; ++guard) room.step();
}

// The front person on the pad, kicked by a release of the lever at force, and the world stepped
// through frames more frames.
inline person& body_in_flight(world& room, double force, int frames) {
    walk_front_to_pad(room);
    person& flung = *room.queue.front();
    room.launch(force);
    for (int i = 0; i < frames; ++i) room.step();
    return flung;
}

// A launched person in room's bodies whose feet come down through the spikes' height on the next
// step, well away from the walls and the water.
inline person& body_over_spikes(world& room) {
    auto made = person_at(room, 0.0, 0.0, 32.5);  // feet at 10.5
    set_velocity(*made, 0.0, 0.0, -0.4);
    person& body = *made;
    room.bodies.push_back(std::move(made));
    return body;
}

// count bodies in flight over the room, launched with the kicks of a lever release, spread over
// the floor; they fall onto the spikes and stay. The generator is left as the launches left it.
inline void crowd_in_flight(world& room, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = -80.0 + static_cast<double>((i * 37) % 160);
        const double y = -80.0 + static_cast<double>((i * 53) % 160);
        auto made = person_at(room, x, y, 60.0);
        for (auto& p : made->points) {
            p->x += 8.0 * room.random.next() / random_max - 3.0;
            p->y += 2.0 * room.random.next() / random_max - 1.0;
            p->z += 4.0 * room.random.next() / random_max + 3.0;
        }
        room.bodies.push_back(std::move(made));
    }
}

// A hash of every point of every body, position and previous position, bit for bit.
inline std::uint64_t position_hash(const world& room) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the doubles' bytes
    const auto mix = [&hash](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    for (const auto& body : room.bodies) {
        for (const auto& p : body->points) {
            mix(p->x);
            mix(p->y);
            mix(p->z);
            mix(p->prev_x);
            mix(p->prev_y);
            mix(p->prev_z);
        }
    }
    return hash;
}

}  // namespace scenes
