// The basement's drawing: the stone room with its barred window, the walkway outside where the
// line waits, the ledge with the launch pad, the field of spikes over the floor and the blood
// drops' sprites. The spike field looks the same on every frame: its layout comes from the shared
// generator under a fixed seed, worked out once (spike_field.cpp), and the world's rules colour,
// sink and wash it every frame (world_update.cpp); here it is only drawn from its vertex arrays.
// world::update_and_draw, the whole frame drawn, lives here too. Depends on spike_field.h, the
// people's and the popups' drawing, the stone and blood textures of the shared services, and
// OpenGL.
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/camera.h"
#include "gfx/gl_entry.h"
#include "gfx/texture.h"
#include "services/services.h"
#include "world/blooddrop.h"
#include "world/popup.h"
#include "world/spike_field.h"
#include "world/world.h"

namespace {

// ---- the room --------------------------------------------------------------------------------

struct room_corner {
    double u, v;     // texture coordinates; the stone repeats
    double x, y, z;  // world position
};

struct room_quad {
    GLubyte shade;  // grey level; the outer walls stand darker
    double normal_x, normal_y, normal_z;
    room_corner corners[4];
};

constexpr GLubyte lit = 255;
constexpr GLubyte outside = 111;

// The floor spans -100..100 at z = 0; the window wall is x = -100 with its opening between z = 50
// and 70; the walkway outside lies at z = 40 before a darker wall at x = -130; the far wall is
// y = -100; the ledge along y = 100 lies at z = 40, backed by a darker wall at y = 130.
constexpr room_quad room_quads[] = {
    // floor
    {lit,
     0,
     0,
     1,
     {{0, 0, -100, -100, 0}, {4, 0, 100, -100, 0}, {4, 4, 100, 100, 0}, {0, 4, -100, 100, 0}}},
    // window wall below the opening
    {lit,
     1,
     0,
     0,
     {{0, 0, -100, -100, 0}, {0, 2, -100, -100, 50}, {4, 2, -100, 100, 50}, {4, 0, -100, 100, 0}}},
    // window wall above the opening
    {lit,
     1,
     0,
     0,
     {{0, 0, -100, -100, 70},
      {0, 2, -100, -100, 120},
      {4, 2, -100, 150, 120},
      {4, 0, -100, 150, 70}}},
    // outer wall beyond the walkway
    {outside,
     1,
     0,
     0,
     {{0, 0, -130, -300, 0},
      {0, 4, -130, -300, 100},
      {12, 4, -130, 300, 100},
      {12, 0, -130, 300, 0}}},
    // outer walkway
    {outside,
     0,
     0,
     1,
     {{0, 0, -101, -100, 40},
      {4, 0, -140, -100, 40},
      {4, 4, -140, 100, 40},
      {0, 4, -101, 100, 40}}},
    // far wall
    {lit,
     0,
     1,
     0,
     {{0, 0, -110, -100, 0},
      {0, 4, -110, -100, 100},
      {4.4, 4, 100, -100, 100},
      {4.4, 0, 100, -100, 0}}},
    // window sill
    {lit,
     0,
     0,
     1,
     {{0, 0, -100, -100, 50},
      {0.4, 0, -110, -100, 50},
      {0.4, 4, -110, 100, 50},
      {0, 4, -100, 100, 50}}},
    // wall under the ledge
    {lit,
     0,
     -1,
     0,
     {{0, 0, -110, 100, 0},
      {0, 1.6, -110, 100, 40},
      {4.4, 1.6, 100, 100, 40},
      {4.4, 0, 100, 100, 0}}},
    // wall behind the ledge
    {outside,
     0,
     -1,
     0,
     {{0, 0, -140, 130, 40},
      {0, 2.4, -140, 130, 100},
      {4.4, 2.4, 100, 130, 100},
      {4.4, 0, 100, 130, 40}}},
    // ledge top
    {lit,
     0,
     0,
     1,
     {{0, 1.2, -140, 130, 40},
      {0, 0, -140, 100, 40},
      {9.6, 0, 100, 100, 40},
      {9.6, 1.2, 100, 130, 40}}},
};

// Ten bars across the window opening, two units wide, at x = -104 and y = -90, -70, ..., 90.
constexpr int bar_count = 10;
constexpr double first_bar_y = -90, bar_spacing = 20, bar_half_width = 1;
constexpr double bar_x = -104, bar_bottom = 50, bar_top = 70;

// Bar i of the window's bars, as a quad of the room.
room_quad window_bar(int i) {
    const double c = first_bar_y + bar_spacing * i;
    return {lit,
            1,
            0,
            0,
            {{0, 0, bar_x, c - bar_half_width, bar_bottom},
             {0, 1, bar_x, c - bar_half_width, bar_top},
             {0.2, 0.4, bar_x, c + bar_half_width, bar_top},
             {0.2, 0, bar_x, c + bar_half_width, bar_bottom}}};
}

// The room's quads as vertex arrays, in the floats GL makes of each corner's coordinates and of
// its quad's grey and normal. Sent between glBegin and glEnd, the room came out differently now
// and then under Mesa's software renderer: the window bars took other texels, depending on what
// had been sent before (the same call repeated in that frame drew them right). From arrays it is
// the same on every frame. bench/README.md shows such a frame and how often it came.
struct room_arrays {
    std::vector<GLfloat> positions, normals, colours, texture_coordinates;

    room_arrays() {
        const auto add = [this](const room_quad& quad) {
            const GLfloat grey = static_cast<GLfloat>(quad.shade) / 255.0f;
            for (const room_corner& c : quad.corners) {
                positions.insert(positions.end(),
                                 {static_cast<GLfloat>(c.x), static_cast<GLfloat>(c.y),
                                  static_cast<GLfloat>(c.z)});
                normals.insert(normals.end(), {static_cast<GLfloat>(quad.normal_x),
                                               static_cast<GLfloat>(quad.normal_y),
                                               static_cast<GLfloat>(quad.normal_z)});
                colours.insert(colours.end(), {grey, grey, grey});
                texture_coordinates.insert(texture_coordinates.end(),
                                           {static_cast<GLfloat>(c.u), static_cast<GLfloat>(c.v)});
            }
        };
        for (const room_quad& quad : room_quads) add(quad);
        for (int i = 0; i < bar_count; ++i) add(window_bar(i));
    }
    GLsizei vertex_count() const { return static_cast<GLsizei>(positions.size() / 3); }
};

// What the room leaves for the draws after it: the stone bound with texturing on, and the
// colour, normal and texture coordinate of the last bar's last corner.
void leave_room_state() {
    const room_quad last_bar = window_bar(bar_count - 1);
    const room_corner& last = last_bar.corners[3];
    glEnable(GL_TEXTURE_2D);
    stone_texture.bind();
    glColor3ub(last_bar.shade, last_bar.shade, last_bar.shade);
    glNormal3d(last_bar.normal_x, last_bar.normal_y, last_bar.normal_z);
    glTexCoord2d(last.u, last.v);
}

// ---- the spike field -------------------------------------------------------------------------

// Mesa's software renderer works each draw's vertices in buffers it allocates for that draw; for
// a draw of the whole field they come fresh from the kernel on every frame, page fault after page
// fault, which costs more than the extra calls of drawing the field in batches of a few dozen
// spikes (bench/README.md has the page faults and the time on the game thread).
constexpr std::size_t spikes_per_draw = 32;

enum class spike_parts { whole, sides };
constexpr int side_vertices = 12;  // the four sides lead each spike's vertices, the base follows

// True when every one of the vertices lies beyond the same side of the view: left, right, below,
// above, before the near plane or past the far one, each by a clear margin, so that no pixel of
// them can show whatever the rasteriser's rounding.
bool out_of_view(const clip_transform& clip, const float* positions, int vertices) {
    constexpr double margin = 1.01;
    unsigned all_beyond = 0x3F;  // one bit a side of the view
    for (int v = 0; v < vertices && all_beyond != 0; ++v) {
        const double x = positions[v * 3], y = positions[v * 3 + 1], z = positions[v * 3 + 2];
        double c[4];
        clip.apply(x, y, z, c);
        const double reach = c[3] * margin;
        unsigned beyond = 0;
        if (c[0] < -reach) beyond |= 1;
        if (c[0] > reach) beyond |= 2;
        if (c[1] < -reach) beyond |= 4;
        if (c[1] > reach) beyond |= 8;
        if (c[2] < -reach) beyond |= 16;
        if (c[2] > reach) beyond |= 32;
        all_beyond &= beyond;
    }
    return all_beyond != 0;
}

// Where the sides of each spike that can show start in the arrays, and how many vertices they
// take: one draw sends a batch of spikes' sides and skips their bases, the buried spikes and the
// spikes wholly out of the camera's view (those at the room's near edge, under the picture).
struct side_ranges {
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
};
const side_ranges& sides_showing(const spikefield& field) {
    static side_ranges ranges;
    ranges.firsts.clear();
    ranges.counts.clear();
    const clip_transform clip = clip_transform::current();
    for (std::size_t i = 0; i < field.spikes.size(); ++i) {
        if (i < field.buried.size() && field.buried[i]) continue;
        const float* sides = &field.positions[i * spikefield::vertices_per_spike * 3];
        if (out_of_view(clip, sides, side_vertices)) continue;
        ranges.firsts.push_back(static_cast<GLint>(i * spikefield::vertices_per_spike));
        ranges.counts.push_back(side_vertices);
    }
    return ranges;
}

// The current colour and normal are undefined after drawing from colour and normal arrays: they
// are left as drawing the spikes one by one left them, the last spike's base colour and normal.
void leave_spikes_state(const spikefield& field) {
    const std::uint8_t* last = &field.colours[(field.vertex_count() - 1) * 4];
    glColor3ub(last[0], last[1], last[2]);
    glNormal3d(0, 0, -1);
}

// The whole field (or only the spikes' sides) from the arrays of this frame, a batch of spikes a
// draw. Afterwards GL is left as drawing the spikes one by one with draw_pyramid left it: the last
// spike's base colour current, the base's normal (0, 0, -1) current, the matrix and the client
// arrays untouched.
void draw_spikes(const spikefield& field, spike_parts parts) {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, field.positions.data());
    glNormalPointer(GL_FLOAT, 0, field.normals.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, field.colours.data());
    if (parts == spike_parts::sides) {
        const side_ranges& sides = sides_showing(field);
        const std::size_t count = sides.firsts.size();
        const auto multi_draw = gl_entries().multi_draw_arrays;
        for (std::size_t first = 0; first < count; first += spikes_per_draw) {
            const std::size_t batch = std::min(spikes_per_draw, count - first);
            if (multi_draw) {
                multi_draw(GL_TRIANGLES, &sides.firsts[first], &sides.counts[first],
                           static_cast<GLsizei>(batch));
                continue;
            }
            for (std::size_t i = first; i < first + batch; ++i) {  // what one multiple draw does
                glDrawArrays(GL_TRIANGLES, sides.firsts[i], sides.counts[i]);
            }
        }
    } else {
        constexpr std::size_t batch = spikes_per_draw * spikefield::vertices_per_spike;
        const std::size_t total = field.vertex_count();
        for (std::size_t first = 0; first < total; first += batch) {
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first),
                         static_cast<GLsizei>(std::min(batch, total - first)));
        }
    }
    glPopClientAttrib();
    leave_spikes_state(field);
}

// Nothing is drawn before the rules have coloured the field for the first time.
bool coloured(const spikefield& field) {
    const std::size_t vertices = field.vertex_count();
    return vertices != 0 && field.positions.size() == vertices * 3 &&
           field.colours.size() == vertices * 4;
}

// ---- blood sprites ---------------------------------------------------------------------------

constexpr double sprite_half_size = 16;  // a drop of size 0.1 .. 0.5 is 3.2 .. 16 units wide

}  // namespace

void world::draw_room() const {
    static const room_arrays room;
    glEnable(GL_TEXTURE_2D);
    stone_texture.bind();
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, room.positions.data());
    glNormalPointer(GL_FLOAT, 0, room.normals.data());
    glColorPointer(3, GL_FLOAT, 0, room.colours.data());
    glTexCoordPointer(2, GL_FLOAT, 0, room.texture_coordinates.data());
    glDrawArrays(GL_QUADS, 0, room.vertex_count());
    glPopClientAttrib();
    leave_room_state();
}

void world::draw_scenery() const {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The room before the spikes, as a picture of the room alone can stand in for it: where a
    // spike meets the floor, the room wins the depth tie either way.
    draw_room();
    draw_spike_field_facing();
}

namespace {
// Everything drawn as it comes, for a frame with nothing kept from the frame before.
class everything_drawn final : public world_drawing {
public:
    void draw(const person& body) override { body.draw(); }
    void draw(const blooddrop& drop) override { draw_blood_sprite(drop); }
    void draw(const popup& shown) override { draw_popup(shown); }
};
}  // namespace

void world::update_and_draw() {
    update_spike_field();
    draw_scenery();
    everything_drawn drawing;
    run_frame(&drawing);
}

void world::leave_spike_field_state() const {
    glDisable(GL_TEXTURE_2D);
    if (coloured(spike_field)) leave_spikes_state(spike_field);
}

void world::draw_spike_field() const {
    glDisable(GL_TEXTURE_2D);
    if (!coloured(spike_field)) return;
    draw_spikes(spike_field, spike_parts::whole);
}

void world::draw_spike_field_facing() const {
    // A spike is a closed pyramid, so a side facing away from the camera is always behind one
    // facing it, and its base always faces away (the camera stands high above the leaning
    // spikes; a test checks every base at every flood level). Only the sides are sent, with the
    // far ones culled: the rasteriser is spared the bases and about half the sides.
    glDisable(GL_TEXTURE_2D);
    if (!coloured(spike_field)) return;
    // Nothing else in the game is culled, so culling is simply turned off again after: saving it
    // with glPushAttrib(GL_POLYGON_BIT) would leave it on under the browser's GL layer, which does
    // not save that bit, and cull the HUD's handle and crosshair (drawn clockwise on screen).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    draw_spikes(spike_field, spike_parts::sides);
    glDisable(GL_CULL_FACE);
}

void draw_blood_sprite(const blooddrop& drop) {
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
    blood_texture.bind();
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex3d(-sprite_half_size, -sprite_half_size, 0);
    glTexCoord2d(1, 0);
    glVertex3d(sprite_half_size, -sprite_half_size, 0);
    glTexCoord2d(1, 1);
    glVertex3d(sprite_half_size, sprite_half_size, 0);
    glTexCoord2d(0, 1);
    glVertex3d(-sprite_half_size, sprite_half_size, 0);
    glEnd();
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
