// person: one ragdoll of eleven points and ten sticks, with the game state that the physics step,
// the queue and the scoring need. The motion and the rules live in person.cpp, person_step.cpp and
// person_hits.cpp; the drawing in person_draw.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/point.h"

struct colour {
    std::uint8_t r = 0, g = 0, b = 0;
};

class person {
public:
    // Draws the six clothing colours from the random generator, then builds the body at rest.
    person();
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

    // One physics step, with the pellet test (person_step.cpp).
    void update();
    // Ten boxes along the sticks (person_draw.cpp).
    void draw() const;

    void apply_bounds(point& p);  // floor, side wall, impact wall with rebound, ledge
    void split_joint(point& p);   // every stick whose b end is p gets its own copy of p
    void walk();                  // the rigid glide toward the walk target

    void apply_shot();           // tests shot_ray against the points (person_hits.cpp)
    void hit(point& p);          // one pellet hit on one point
    void wall_impact(point& p);  // the scoring side of a point striking the far wall
};
