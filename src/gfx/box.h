// The solid primitives the game builds its people and its spikes from: a box and a square-based
// pyramid, both centred on the origin of the current model-view matrix; and the textured rectangle
// of its sprites and HUD pictures. Placing, turning and scaling are the caller's: by GL's matrix
// stack when drawn at once, or by a model transform worked on the CPU when added to a batch that
// many of them share. Depends on OpenGL and the vertex batch.
#pragma once

#include <cstdint>

class model_transform;
class vertex_batch;

// A box of full extents size_x, size_y, size_z: six quads, each with its unit normal and texture
// coordinates (0,0) (1,0) (1,1) (0,1) at its corners. Sets no colour: the current colour and the
// bound texture apply. The corners of the faces are not wound alike, so face culling must be off.
void draw_box(double size_x, double size_y, double size_z);
// The same box added to a batch, for a draw under an identity model-view matrix: its corners and
// normals where placed puts them (model_transform.h), every corner in colour (r g b a), its faces
// in draw_box's order as add_quad pairs, so that the batch's triangles are those draw_box makes
// under placed's matrices.
void add_box(vertex_batch& batch, const model_transform& placed, double size_x, double size_y,
             double size_z, const std::uint8_t (&colour)[4]);

// A pyramid with a size_x by size_y base at z = -height / 2 and its apex at z = +height / 2, smooth
// shaded from the apex colour to the base colour. Each component counts by its low 8 bits (256 is
// 0, -1 is 255). Sets no texture coordinates; leaves the base colour current.
void draw_pyramid(double size_x, double size_y, double height, std::int32_t apex_r,
                  std::int32_t apex_g, std::int32_t apex_b, std::int32_t base_r,
                  std::int32_t base_g, std::int32_t base_b);

// A rectangle in the plane z = 0 from (x0, y0) to (x1, y1), the whole bound texture over it:
// texture coordinates (0,0) (1,0) (1,1) (0,1) at (x0,y0) (x1,y0) (x1,y1) (x0,y1). Sets no colour.
void draw_textured_rectangle(double x0, double y0, double x1, double y1);
// The same rectangle added to a batch likewise, each corner with the colour given and the normal
// given (as it would stand current under placed's matrices), turned.
void add_textured_rectangle(vertex_batch& batch, const model_transform& placed, double x0,
                            double y0, double x1, double y1, const float (&normal)[3],
                            const std::uint8_t (&colour)[4]);
