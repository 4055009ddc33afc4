// point: one Verlet particle (body points and blood drops alike); stick: a distance constraint
// between two points. The velocity of a point is implicit: position minus previous position.
#pragma once

constexpr double default_gravity = -0.31;  // added to z every step, for every point the game makes

struct point {
    double x = 0.0, y = 0.0, z = 0.0;
    double prev_x = 0.0, prev_y = 0.0, prev_z = 0.0;
    double mass = 1.0;     // weight in stick relaxation and in the damping term
    double damping = 1.0;  // factor on the carried-over velocity
    double gravity = default_gravity;
    double pin_x = 0.0, pin_y = 0.0, pin_z = 0.0;  // meaningful only while pinned
    bool pinned = false;  // integrate puts a pinned point back at its pin every step

    // One step: carry the velocity over (damped by 1 - 1 / (mass + 50)), then add gravity.
    void integrate();
};

struct stick {
    point* a = nullptr;
    point* b = nullptr;  // split_joint moves this end to a fresh copy of its point
    double rest_length = 0.0;

    // One relaxation toward rest_length (on 0.985 of the current offset; see point.cpp).
    void relax();
};
