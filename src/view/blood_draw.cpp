// The blood drops' sprites: a soft-edged splat facing the camera, scaled by the drop. Depends on
// GL, the drop and the blood texture.
#include "view/blood_draw.h"

#include <GL/gl.h>

#include "gfx/box.h"
#include "view/assets.h"
#include "view/drawn_bounds.h"
#include "world/blooddrop.h"

namespace {
constexpr double sprite_half_size = 16;  // a drop of size 0.1 .. 0.5 is 3.2 .. 16 units wide
}  // namespace

void draw_blood_sprite(const blooddrop& drop, assets& art) {
    glEnable(GL_BLEND);  // the splat's edges are soft
    glPushMatrix();
    glTranslated(drop.p.x, drop.p.y, drop.p.z);
    glEnable(GL_TEXTURE_2D);
    glRotated(90, 0, 1, 0);  // the sprite faces +x, where the camera stands
    glColor3ub(255, 255, 255);
    // The normal the people drawn before the drops always left current (a box ends with its +y
    // face), set here so that the sprite is lit alike when the people come from the still
    // picture instead.
    glNormal3d(0, 1, 0);
    glScaled(drop.size, drop.size, drop.size);
    art.blood.bind();
    draw_textured_rectangle(-sprite_half_size, -sprite_half_size, sprite_half_size,
                            sprite_half_size);
    glPopMatrix();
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
