// blooddrop: a drop of blood flying from a hit; a point of its own with an age and a sprite size.
// The list lives for the whole run; world_update.cpp moves, stains with and retires the drops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/point.h"

struct blooddrop {
    point p;
    std::int32_t age = 0;  // frames drawn so far; removed once above 100
    double size = 0.1;     // scale of the sprite, 0.1 .. 0.5
};

// Every live drop in creation order; written by spawn_blood_drop and the world's update.
extern std::vector<std::unique_ptr<blooddrop>> blood_drops;

// A drop at the source carrying its horizontal velocity with a random spread, falling at 2..4.
void spawn_blood_drop(const point& source);

// The drop's sprite facing the camera (room_draw.cpp).
void draw_blood_sprite(const blooddrop& drop);
