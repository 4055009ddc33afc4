// Where the player's controls stand: the shotgun's muzzle in the room, where every pellet starts
// and the gun is drawn, and the lever's handle on the picture, which the pointer grabs and the
// HUD draws. Depends on the room's coordinates only.
#pragma once

#include "services/geometry.h"

constexpr vec3 muzzle = {30.0, 0.0, 95.0};

// The handle is a 64-pixel square whose left edge stands 20 pixels right of the lever's offset
// (0..600), from y = 380 down.
constexpr double handle_margin = 20.0;
constexpr double handle_size = 64.0;
constexpr double handle_top = 380.0;
constexpr double lever_travel = 600.0;
