// The parts of the game's picture that the frame and its still pictures share: the fixed GL state,
// the camera, the shotgun, the flood's plane and the window's projection for the HUD. A leaf: the
// frame's picture (frame_picture.h) and the still pictures (still_scenery.h, still_water.h) both
// draw through it. Depends on GL, the camera, the assets and the player's controls.
#pragma once

#include "services/picture_size.h"

struct assets;
class vertex_batch;

// The flood's plane at or under this height never shows: every ray from the camera to it crosses
// the floor first, inside the room, and the floor is drawn with depth (even the far corners,
// where 16-bit depth steps are about a unit deep, only tie, and a tie loses).
constexpr double water_hidden_below = -1.0;

// Texturing, blending function, depth test and the light that stays fixed to the viewer.
void set_fixed_gl_state();
// The camera above the room's open side, looking down toward the window wall.
void set_game_camera();
// The shotgun at the muzzle, turned by the aim (degrees): its model from the gun batch, in one
// draw.
void draw_shotgun(double yaw, double pitch, assets& art);
// The flood's plane, blended over the room, unless it cannot show: one quad in the water batch,
// filled again when the level moved.
void draw_water_plane(double level, vertex_batch& water);
// The current colour, normal, blending and texturing as drawing the water leaves them.
void leave_water_state();
// Window pixels for what is drawn over the scene: x 0..640 rightward, y 0..480 downward.
void set_screen_projection();
