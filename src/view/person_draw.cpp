// A person's drawing: ten boxes, one laid along each stick, so that a torn body falls apart into
// separate limbs. The head is plain skin; the torso and arms are the fabric tinted with the shirt
// colour, the legs with the trousers colour. Drawn inside the frame's lit 3D pass, where colour
// material makes these colours the lit material. Depends on gfx/box.h, the fabric texture and
// OpenGL.
#include "view/person_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "gfx/box.h"
#include "view/assets.h"
#include "view/drawn_bounds.h"
#include "world/person.h"

namespace {

// A limb's cross-section: its full width along the box's x and its depth along the box's y.
struct limb {
    int stick;
    double width, depth;
};

constexpr limb head = {0, 3, 3};
constexpr limb shirt_limbs[] = {
    {1, 3, 3},  // torso
    {6, 2, 2},  // upper arm, -x arm
    {7, 2, 1},  // forearm, -x arm
    {8, 2, 2},  // upper arm, +x arm
    {9, 2, 1},  // forearm, +x arm
};
constexpr limb trouser_limbs[] = {
    {2, 2, 3},  // thigh, +x leg
    {3, 2, 2},  // shin, +x leg
    {4, 2, 3},  // thigh, -x leg
    {5, 2, 2},  // shin, -x leg
};

// No limb is wider than this from its stick: half the diagonal of the widest cross-section, 3 by 3.
constexpr double widest_reach = 2.2;

// A stick lying exactly level still gets a defined tilt: its rise counts as this much.
constexpr double level_rise = 0.0001;
// The tilt is written to these ten figures, not taken as 180 / pi.
constexpr double degrees_per_radian = 57.2957795;

// One box from the stick's a end to its b end. The box's local +z is turned onto the direction
// from a to b about the horizontal axis square to it, then the box is moved up half its length, so
// that it runs from a to b with its centre on the stick's midpoint.
void draw_limb(const person& body, const limb& shape) {
    if (static_cast<std::size_t>(shape.stick) >= body.sticks.size()) return;
    const stick& bone = *body.sticks[static_cast<std::size_t>(shape.stick)];
    if (!bone.a || !bone.b) return;
    const point& a = *bone.a;
    const point& b = *bone.b;

    const double vx = b.x - a.x, vy = b.y - a.y;
    double vz = b.z - a.z;
    if (vz == 0.0) vz = level_rise;
    const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
    // Rounding can carry the ratio a hair past 1 for an upright limb; acos would then give NaN.
    double angle = degrees_per_radian * std::acos(std::clamp(vz / length, -1.0, 1.0));
    if (vz < 0.0) angle = -angle;

    // The axis (-vy vz, vx vz, 0) vanishes for an upright limb. Pointing up, it needs no turn;
    // pointing straight down it needs a half turn about any level axis, and x is as good as any.
    // The axis goes to GL at unit length, so that a limb only a hair off upright is still turned.
    double axis_x = -vy * vz, axis_y = vx * vz;
    const double axis_length = std::sqrt(axis_x * axis_x + axis_y * axis_y);
    if (axis_length > 0.0) {
        axis_x /= axis_length;
        axis_y /= axis_length;
    } else {
        axis_x = 1.0;
        axis_y = 0.0;
    }

    glPushMatrix();
    glTranslated(a.x, a.y, a.z);
    glRotated(angle, axis_x, axis_y, 0.0);
    glTranslated(0.0, 0.0, length / 2);
    draw_box(shape.width, shape.depth, length);
    glPopMatrix();
}

}  // namespace

void draw_person(const person& body, assets& art) {
    glColor3ub(body.skin_color.r, body.skin_color.g, body.skin_color.b);
    glDisable(GL_TEXTURE_2D);
    draw_limb(body, head);

    glColor3ub(body.shirt_color.r, body.shirt_color.g, body.shirt_color.b);
    glEnable(GL_TEXTURE_2D);
    art.fabric.bind();
    for (const limb& shape : shirt_limbs) draw_limb(body, shape);

    glColor3ub(body.trousers_color.r, body.trousers_color.g, body.trousers_color.b);
    for (const limb& shape : trouser_limbs) draw_limb(body, shape);
}

room_box drawn_bounds(const person& body) {
    // Every box lies along a stick between two of the points, never farther from it than its
    // cross-section reaches.
    room_box bounds;
    bool first = true;
    for (const auto& p : body.points) {
        const double at[3] = {p->x, p->y, p->z};
        for (int axis = 0; axis < 3; ++axis) {
            if (first || at[axis] < bounds.low[axis]) bounds.low[axis] = at[axis];
            if (first || at[axis] > bounds.high[axis]) bounds.high[axis] = at[axis];
        }
        first = false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        bounds.low[axis] -= widest_reach;
        bounds.high[axis] += widest_reach;
    }
    return bounds;
}
