// The basement's drawing: the stone room with its barred window, the walkway outside where the
// line waits, the ledge with the launch pad, the field of spikes over the floor and the blood
// drops' sprites. The spike field is stored nowhere: it is laid out again every frame by the shared
// generator under a fixed seed, so it looks the same on every frame, and the game's own random
// sequence is put back afterwards. The spikes take their colour from the blood map, sink into the
// floor as the flood rises and are washed clean above a water level of 10. Depends on gfx/box.h,
// the stone and blood textures, water_level and the generator of the shared services, and OpenGL.
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/box.h"
#include "gfx/texture.h"
#include "shell/services.h"
#include "world/blooddrop.h"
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

void send_quad(const room_quad& quad) {
    glColor3ub(quad.shade, quad.shade, quad.shade);
    glNormal3d(quad.normal_x, quad.normal_y, quad.normal_z);
    for (const room_corner& c : quad.corners) {
        glTexCoord2d(c.u, c.v);
        glVertex3d(c.x, c.y, c.z);
    }
}

// ---- the spike field -------------------------------------------------------------------------

constexpr unsigned spike_field_seed = 10;
constexpr int floor_low = -100, floor_high = 99;  // grid points run over the floor's cells
// A row starts 0..4 past the floor's edge, spikes stand 2..7 apart along y and columns 2..8
// apart along x.
constexpr int start_spread = 5;
constexpr int row_step_spread = 6, row_step_least = 2;
constexpr int column_step_spread = 7, column_step_least = 2;

constexpr double position_jitter = 4;  // a spike stands up to 2 off its grid point, each way
constexpr double base_height = 4;      // the spike's centre before it is raised onto its base
constexpr double full_turn = 360;      // degrees about z
constexpr double lean_x_range = 30, lean_x_least = -20;  // degrees about x: -20..10
constexpr double lean_y_range = 30, lean_y_least = -10;  // degrees about y: -10..20
constexpr double height_range = 15, height_least = 5;    // 5..20 tall
constexpr double width_range = 2, width_least = 2;       // base 2..4 along x
constexpr double depth_range = 2, depth_least = 3;       // base 3..5 along y

constexpr double sunk_at_water = 10;  // at this water level a spike is wholly under the floor
constexpr double washed_above = 10;   // the flood washes the spikes above this level
constexpr double wash_per_frame = 0.01;

// A clean spike is grey; blood turns it red, tip first: up to 1 the tip, from 1 to 2 the base.
constexpr double grey_r = 150, grey_g = 152, grey_b = 150;
constexpr double red_r = 255;

// scale times a fresh random number over its whole range: 0..scale.
double random_part(double scale) {
    return scale * random_next() / random_max;
}

struct spike_colour {
    std::int32_t r, g, b;
};

// From grey at 0 to full red at 1, each component cut toward zero.
spike_colour bloodied(double amount) {
    return {static_cast<std::int32_t>(grey_r + (red_r - grey_r) * amount),
            static_cast<std::int32_t>(grey_g - grey_g * amount),
            static_cast<std::int32_t>(grey_b - grey_b * amount)};
}

// One spike on grid point (cx, cy). Ten numbers come from the generator, in this order: three for
// the jitter (z, y, x), three for the turns, one for the height, two for the base.
void draw_spike(int cx, int cy, std::vector<double>& blood_map) {
    glPushMatrix();
    const double jitter_z = random_part(position_jitter);
    const double jitter_y = random_part(position_jitter);
    const double jitter_x = random_part(position_jitter);
    glTranslated(cx + jitter_x - position_jitter / 2, cy + jitter_y - position_jitter / 2,
                 base_height + jitter_z - position_jitter / 2);
    glRotated(random_part(full_turn), 0, 0, 1);
    glRotated(random_part(lean_x_range) + lean_x_least, 1, 0, 0);
    glRotated(random_part(lean_y_range) + lean_y_least, 0, 1, 0);
    const double height = random_part(height_range) + height_least;
    glTranslated(0, 0, height / 2);
    if (water_level > 0) glTranslated(0, 0, -height * water_level / sunk_at_water);

    // The grid point always lies on the floor, so its cell is in the map; a map of another size
    // (never the world's own) reads as clean and is left alone.
    const std::size_t cell =
        static_cast<std::size_t>((cx - floor_low) + blood_map_side * (cy - floor_low));
    const bool on_map = cell < blood_map.size();
    const double blood = on_map ? blood_map[cell] : 0.0;
    const double tip = std::min(blood, 1.0);
    const double base = blood < 1 ? 0.0 : std::min(blood - 1, 1.0);

    const double depth = depth_least + random_part(depth_range);
    const double width = width_least + random_part(width_range);
    const spike_colour apex = bloodied(tip);
    const spike_colour foot = bloodied(base);
    draw_pyramid(width, depth, height, apex.r, apex.g, apex.b, foot.r, foot.g, foot.b);

    // Washing can leave a cell a hair below zero; the spike then shows a shade off grey.
    if (water_level > washed_above && blood > 0 && on_map) blood_map[cell] -= wash_per_frame;
    glPopMatrix();
}

// ---- blood sprites ---------------------------------------------------------------------------

constexpr double sprite_half_size = 16;  // a drop of size 0.1 .. 0.5 is 3.2 .. 16 units wide

}  // namespace

void world::draw_room() const {
    glEnable(GL_TEXTURE_2D);
    stone_texture.bind();
    glColor3ub(lit, lit, lit);
    glBegin(GL_QUADS);
    for (const room_quad& quad : room_quads) send_quad(quad);
    for (int i = 0; i < bar_count; ++i) {
        const double c = first_bar_y + bar_spacing * i;
        send_quad({lit,
                   1,
                   0,
                   0,
                   {{0, 0, bar_x, c - bar_half_width, bar_bottom},
                    {0, 1, bar_x, c - bar_half_width, bar_top},
                    {0.2, 0.4, bar_x, c + bar_half_width, bar_top},
                    {0.2, 0, bar_x, c + bar_half_width, bar_bottom}}});
    }
    glEnd();
}

void world::draw_spike_field() {
    // The field has a generator sequence of its own; the game's sequence goes on afterwards from
    // the number drawn here.
    const int resume_seed = random_next();
    random_seed(spike_field_seed);
    glDisable(GL_TEXTURE_2D);

    int cx = random_next() % start_spread + floor_low;
    while (cx <= floor_high) {
        int cy = random_next() % start_spread + floor_low;
        while (cy <= floor_high) {
            draw_spike(cx, cy, blood_map);
            cy += random_next() % row_step_spread + row_step_least;
        }
        cx += random_next() % column_step_spread + column_step_least;
    }

    random_seed(static_cast<unsigned>(resume_seed));
}

void draw_blood_sprite(const blooddrop& drop) {
    glPushMatrix();
    glTranslated(drop.p.x, drop.p.y, drop.p.z);
    glEnable(GL_TEXTURE_2D);
    glRotated(90, 0, 1, 0);  // the sprite faces +x, where the camera stands
    glColor3ub(255, 255, 255);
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
