// The blood drops' sprites: a soft-edged splat facing the camera, scaled by the drop, placed in
// the room on the CPU as the matrix stack once placed each one, all of a frame's in one draw.
// Depends on GL, the drop, the box primitives' rectangle, the model transform and the blood
// texture.
#include "view/blood_draw.h"

#include <GL/gl.h>

#include <cstdint>

#include "gfx/box.h"
#include "gfx/model_transform.h"
#include "gfx/vertex_batch.h"
#include "view/assets.h"
#include "view/drawn_bounds.h"
#include "world/blooddrop.h"

namespace {
constexpr double sprite_half_size = 16;  // a drop of size 0.1 .. 0.5 is 3.2 .. 16 units wide
constexpr std::uint8_t white[4] = {255, 255, 255, 255};
}  // namespace

void blood_drawing::add(const blooddrop& drop, assets& art) {
    vertex_batch& batch = art.batches.blood;
    if (!gathering) {
        batch.clear();
        camera = model_transform::current();
        gathering = true;
    }
    model_transform placed = camera;
    placed.translate(drop.p.x, drop.p.y, drop.p.z);
    placed.rotate(90, 0, 1, 0);  // the sprite faces +x, where the camera stands
    placed.scale(drop.size, drop.size, drop.size);
    // The normal the people drawn before the drops always left current (a box ends with its +y
    // face), so that the sprite is lit alike when the people come from the still picture
    // instead. Turned by the sprite's matrices, the scale included (GL does not make a normal
    // unit length again), as when each sprite was drawn under its own.
    const float normal[3] = {0.0f, 1.0f, 0.0f};
    add_textured_rectangle(batch, placed, -sprite_half_size, -sprite_half_size, sprite_half_size,
                           sprite_half_size, normal, white);
}

void blood_drawing::send(assets& art) {
    if (!gathering) return;
    gathering = false;
    glEnable(GL_BLEND);  // the splat's edges are soft
    glEnable(GL_TEXTURE_2D);
    art.blood.bind();
    // The corners stand in the eye's coordinates (model_transform.h).
    glPushMatrix();
    glLoadIdentity();
    art.batches.blood.draw(GL_TRIANGLES, vertex_batch::with_normals | vertex_batch::with_colours |
                                             vertex_batch::with_texcoords);
    glPopMatrix();
    glColor3ub(255, 255, 255);
    glNormal3d(0, 1, 0);
    glTexCoord2d(0, 1);
}

void draw_blood_sprite(const blooddrop& drop, assets& art) {
    blood_drawing alone;
    alone.add(drop, art);
    alone.send(art);
}

room_box drawn_bounds(const blooddrop& drop) {
    // The sprite is a square in the plane facing +x; a cube around its middle holds it.
    const double reach = sprite_half_size * drop.size;
    const double middle[3] = {drop.p.x, drop.p.y, drop.p.z};
    room_box bounds;
    for (int axis = 0; axis < 3; ++axis) {
        bounds.low[axis] = middle[axis] - reach;
        bounds.high[axis] = middle[axis] + reach;
    }
    return bounds;
}
