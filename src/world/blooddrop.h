// blooddrop: a drop of blood flying from a hit; a point of its own with an age and a sprite size.
// The world keeps the live drops (world.h), makes them (blooddrop.cpp) and moves, stains with and
// retires them (world_update.cpp); the view draws their sprites.
#pragma once

#include <cstdint>

#include "world/point.h"

struct blooddrop {
    point p;
    std::int32_t age = 0;  // frames drawn so far; removed once above 100
    double size = 0.1;     // scale of the sprite, 0.1 .. 0.5
};
