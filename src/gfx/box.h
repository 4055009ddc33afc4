// The solid primitives the game builds its people and its spikes from: a box and a square-based
// pyramid, both centred on the origin of the current model-view matrix; and the textured rectangle
// of its sprites and HUD pictures. Placing, turning and scaling are the caller's. Depends on OpenGL
// only.
#pragma once

#include <cstdint>

// A box of full extents size_x, size_y, size_z: six quads, each with its unit normal and texture
// coordinates (0,0) (1,0) (1,1) (0,1) at its corners. Sets no colour: the current colour and the
// bound texture apply. The corners of the faces are not wound alike, so face culling must be off.
void draw_box(double size_x, double size_y, double size_z);

// A pyramid with a size_x by size_y base at z = -height / 2 and its apex at z = +height / 2, smooth
// shaded from the apex colour to the base colour. Each component counts by its low 8 bits (256 is
// 0, -1 is 255). Sets no texture coordinates; leaves the base colour current.
void draw_pyramid(double size_x, double size_y, double height, std::int32_t apex_r,
                  std::int32_t apex_g, std::int32_t apex_b, std::int32_t base_r,
                  std::int32_t base_g, std::int32_t base_b);

// A rectangle in the plane z = 0 from (x0, y0) to (x1, y1), the whole bound texture over it:
// texture coordinates (0,0) (1,0) (1,1) (0,1) at (x0,y0) (x1,y0) (x1,y1) (x0,y1). Sets no colour.
void draw_textured_rectangle(double x0, double y0, double x1, double y1);
