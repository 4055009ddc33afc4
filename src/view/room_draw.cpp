// The basement's drawing: the stone room with its barred window, the walkway outside where the
// line waits and the ledge with the launch pad, and the frame's scenery (the room, then the
// spikes). update_and_draw, the whole frame drawn with nothing kept, lives here too. Depends on
// GL, the stone texture, the spikes', people's, drops' and popups' drawing and the world.
#include "view/room_draw.h"

#include <GL/gl.h>

#include <cstdint>

#include "view/assets.h"
#include "view/blood_draw.h"
#include "view/person_draw.h"
#include "view/popup_draw.h"
#include "view/spike_draw.h"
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
// y = -100 (far_wall_y, where the rules stop bodies); the ledge along y = 100 lies at z = 40,
// backed by a darker wall at y = 130.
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

// The room's quads in a batch, in the floats GL makes of each corner's coordinates and of its
// quad's grey and normal. Sent between glBegin and glEnd, the room came out differently now and
// then under Mesa's software renderer: the window bars took other texels, depending on what had
// been sent before. From a buffer it is the same on every frame.
void fill_room(vertex_batch& batch) {
    const auto add = [&batch](const room_quad& quad) {
        batch.add_quad(static_cast<std::uint32_t>(batch.vertices.size()));
        for (const room_corner& c : quad.corners) {
            batch_vertex v;
            v.position[0] = static_cast<float>(c.x);
            v.position[1] = static_cast<float>(c.y);
            v.position[2] = static_cast<float>(c.z);
            v.normal[0] = static_cast<float>(quad.normal_x);
            v.normal[1] = static_cast<float>(quad.normal_y);
            v.normal[2] = static_cast<float>(quad.normal_z);
            v.colour[0] = v.colour[1] = v.colour[2] = quad.shade;
            v.texcoord[0] = static_cast<float>(c.u);
            v.texcoord[1] = static_cast<float>(c.v);
            batch.vertices.push_back(v);
        }
    };
    batch.clear();
    for (const room_quad& quad : room_quads) add(quad);
    for (int i = 0; i < bar_count; ++i) add(window_bar(i));
}

// What the room leaves for the draws after it: the stone bound with texturing on, and the
// colour, normal and texture coordinate of the last bar's last corner.
void leave_room_state(assets& art) {
    const room_quad last_bar = window_bar(bar_count - 1);
    const room_corner& last = last_bar.corners[3];
    glEnable(GL_TEXTURE_2D);
    art.stone.bind();
    glColor3ub(last_bar.shade, last_bar.shade, last_bar.shade);
    glNormal3d(last_bar.normal_x, last_bar.normal_y, last_bar.normal_z);
    glTexCoord2d(last.u, last.v);
}

}  // namespace

void draw_room(assets& art) {
    vertex_batch& room = art.batches.room;
    if (room.vertices.empty()) fill_room(room);
    glEnable(GL_TEXTURE_2D);
    art.stone.bind();
    room.draw(GL_TRIANGLES, vertex_batch::with_normals | vertex_batch::with_colours |
                                vertex_batch::with_texcoords);
    leave_room_state(art);
}

void draw_scenery(const world& scene, assets& art) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The room before the spikes, as a picture of the room alone can stand in for it: where a
    // spike meets the floor, the room wins the depth tie either way.
    draw_room(art);
    draw_spike_field_facing(scene.spike_field, art.batches.spikes);
}

namespace {
// Everything drawn as it comes, for a frame with nothing kept from the frame before: the people
// gathered and sent when the first drop or popup comes, the drops when the first popup comes,
// whatever is left when the step ends.
class everything_drawn final : public world_drawing {
public:
    explicit everything_drawn(assets& art_to_use) : art(art_to_use) {}
    void draw(const person& body) override { people.add(body, art); }
    void draw(const blooddrop& drop) override {
        people.send(art);
        blood.add(drop, art);
    }
    void draw(const popup& shown) override {
        finish();
        draw_popup(shown, art.popup_font);
    }
    void finish() {
        people.send(art);
        blood.send(art);
    }

private:
    assets& art;
    people_drawing people;
    blood_drawing blood;
};
}  // namespace

void update_and_draw(world& scene, assets& art) {
    scene.update_spike_field();
    draw_scenery(scene, art);
    everything_drawn drawing(art);
    scene.move_everything(&drawing);
    drawing.finish();
}
