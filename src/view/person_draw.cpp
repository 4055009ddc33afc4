// People's drawing: ten boxes to a person, one laid along each stick, so that a torn body falls
// apart into separate limbs. The head is plain skin; the torso and arms are the fabric tinted with
// the shirt colour, the legs with the trousers colour. Drawn inside the frame's lit 3D pass, where
// colour material makes these colours the lit material. Every limb of the people gathered goes
// into the people batch, placed in the room on the CPU, and the lot goes to GL in two draws.
// Depends on gfx/box.h, the model transform, the vertex batch, the fabric texture and OpenGL.
#include "view/person_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "gfx/box.h"
#include "gfx/model_transform.h"
#include "gfx/vertex_batch.h"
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
// that it runs from a to b with its centre on the stick's midpoint. The turn and the moves are
// those the matrix stack once took (translate, rotate, translate), worked as it works them, so
// that the corners land as near as floats allow where they landed then.
void add_limb(const person& body, const limb& shape, const std::uint8_t (&shade)[4],
              const model_transform& camera, vertex_batch& batch, bool& any_box) {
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
    // The axis is taken at unit length, so that a limb only a hair off upright is still turned
    // (the turn ignores an axis shorter than 0.0001).
    double axis_x = -vy * vz, axis_y = vx * vz;
    const double axis_length = std::sqrt(axis_x * axis_x + axis_y * axis_y);
    if (axis_length > 0.0) {
        axis_x /= axis_length;
        axis_y /= axis_length;
    } else {
        axis_x = 1.0;
        axis_y = 0.0;
    }

    model_transform placed = camera;
    placed.translate(a.x, a.y, a.z);
    placed.rotate(angle, axis_x, axis_y, 0.0);
    placed.translate(0.0, 0.0, length / 2);
    add_box(batch, placed, shape.width, shape.depth, length, shade);
    any_box = true;
}

// The colour GL makes current from glColor3ub: the three bytes, alpha full.
void colour_of(const colour& c, std::uint8_t (&out)[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = 255;
}

}  // namespace

void people_drawing::add(const person& body, assets& art) {
    vertex_batch& batch = art.batches.people;
    if (!gathering) {
        batch.clear();
        camera = model_transform::current();
        head_indices = 0;
        gathering = true;
        any_box = false;
    }
    // The head goes in after the heads before it, ahead of every limb; the limbs at the end.
    std::uint8_t shade[4];
    colour_of(body.skin_color, shade);
    const std::size_t limbs_before = batch.indices.size() - head_indices;
    add_limb(body, head, shade, camera, batch, any_box);
    const std::size_t head_count = batch.indices.size() - head_indices - limbs_before;
    if (head_count > 0 && limbs_before > 0) {
        const auto first = batch.indices.begin() + static_cast<std::ptrdiff_t>(head_indices);
        std::rotate(first, batch.indices.end() - static_cast<std::ptrdiff_t>(head_count),
                    batch.indices.end());
    }
    head_indices += head_count;

    colour_of(body.shirt_color, shade);
    for (const limb& shape : shirt_limbs) add_limb(body, shape, shade, camera, batch, any_box);
    colour_of(body.trousers_color, shade);
    for (const limb& shape : trouser_limbs) add_limb(body, shape, shade, camera, batch, any_box);
    last_trousers[0] = body.trousers_color.r;
    last_trousers[1] = body.trousers_color.g;
    last_trousers[2] = body.trousers_color.b;
}

void people_drawing::send(assets& art) {
    if (!gathering) return;
    gathering = false;
    vertex_batch& batch = art.batches.people;
    batch.changed();
    constexpr unsigned lit = vertex_batch::with_normals | vertex_batch::with_colours;
    // The corners stand in the eye's coordinates (model_transform.h).
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    batch.draw(GL_TRIANGLES, lit, 0, head_indices);
    glEnable(GL_TEXTURE_2D);
    art.fabric.bind();
    batch.draw(GL_TRIANGLES, lit | vertex_batch::with_texcoords, head_indices,
               batch.indices.size() - head_indices);
    glPopMatrix();
    // What drawing the people one box at a time left current: every box ends with the corner
    // (0, 1) of its +Y face.
    glColor3ub(last_trousers[0], last_trousers[1], last_trousers[2]);
    if (any_box) {
        glNormal3d(0, 1, 0);
        glTexCoord2d(0, 1);
    }
}

void draw_person(const person& body, assets& art) {
    people_drawing alone;
    alone.add(body, art);
    alone.send(art);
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
