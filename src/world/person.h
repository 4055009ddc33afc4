// person: one ragdoll of eleven points and ten sticks, with the game state that the physics step,
// the queue and the scoring need. The motion and the rules live in person.cpp, person_step.cpp and
// person_hits.cpp; a person's step scores, bleeds and asks for sounds through the world it is in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/point.h"

class generator;
class world;

// A body with no point above this height is low; a hit above it can count as a juggle.
constexpr double juggle_height = 13.0;

struct colour {
    std::uint8_t r = 0, g = 0, b = 0;
};

class person {
public:
    // Draws the six clothing colours from the generator, then builds the body at rest.
    explicit person(generator& random);
    person(const person&) = delete;
    person& operator=(const person&) = delete;

    // Heap records held by pointer, so a point's address never changes while the person lives.
    // points is declared first so that the sticks are destroyed before the points they join.
    std::vector<std::unique_ptr<point>> points;  // 0..10 the body, split_joint appends copies
    std::vector<std::unique_ptr<stick>> sticks;  // always the ten sticks of the body

    bool launched = false;  // only a launched person is shot at, integrated, bounded and relaxed
    colour shirt_color;     // torso and arms
    colour trousers_color;  // legs
    colour skin_color;      // head, always (255, 208, 189)
    double walk_target_x = 0.0, walk_target_y = 0.0, walk_target_z = 0.0;
    double walk_divisor = 10.0;  // each walk step covers this fraction of the remaining offset
    bool walking = false;
    bool struck = false;                // the person's first scoring event has happened
    bool removed = false;               // every point is at x >= 20: the world deletes the person
    std::int32_t juggle_cooldown = -1;  // steps until a juggle may count again (exactly 0)
    std::int32_t juggle_count = 0;
    bool low = false;  // no point was above the juggle height at the previous step

    // Moves the body rigidly so that point 0 lands on (x, y, z), adding no velocity.
    void place(double x, double y, double z);

    // One physics step, with the pellet test, in the world it is in (person_step.cpp).
    void update(world& game);

    void apply_bounds(point& p, world& game);  // floor, side wall, far wall with rebound, ledge
    void split_joint(point& p);  // every stick whose b end is p gets its own copy of p
    void walk();                 // the rigid glide toward the walk target

    void apply_shot(world& game);     // the world's shot against the points (person_hits.cpp)
    void hit(point& p, world& game);  // one pellet hit on one point
    void wall_impact(point& p, world& game);  // the scoring side of a point striking the far wall
};
