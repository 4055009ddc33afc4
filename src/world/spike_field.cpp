// The spike field laid out and coloured without GL. The layout replays the field's draws from the
// game's generator under its fixed seed: a jittered grid over the floor, each spike turned about
// z, leaned about x and y, raised onto its base and sized. The turns and moves that the GL matrix
// stack once applied spike by spike are applied here, once, in double precision, so each frame
// is a pass over the blood map and the flood height. Depends on spike_field.h, the game's
// generator and the blood map's size.
#include "world/spike_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "services/generator.h"
#include "services/trig.h"
#include "world/world.h"

namespace {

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
// A spike whose highest corner lies this far under the floor is hidden by it: the floor is drawn
// first, and at the camera's distance a unit is many steps of even a 16-bit depth buffer.
constexpr double buried_below = -1.0;

// A clean spike is grey; blood turns it red, tip first: up to 1 the tip, from 1 to 2 the base.
constexpr double grey_r = 150, grey_g = 152, grey_b = 150;
constexpr double red_r = 255;

constexpr double degrees_to_radians = 3.14159265358979323846 / 180;

// scale times a fresh random number over its whole range: 0..scale.
double random_part(generator& random, double scale) {
    return scale * random.next() / random_max;
}

// A 3 by 3 matrix, rows first, and the few products the layout needs.
struct turn {
    double m[3][3];
};

turn operator*(const turn& a, const turn& b) {
    turn product{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            for (int k = 0; k < 3; ++k) product.m[row][col] += a.m[row][k] * b.m[k][col];
        }
    }
    return product;
}

struct vec {
    double x, y, z;
};

vec operator*(const turn& a, const vec& v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

// Right-handed turns by a number of degrees about one axis, as glRotated gives them.
turn about_z(double degrees) {
    double s, c;
    sin_cos(degrees * degrees_to_radians, s, c);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
turn about_x(double degrees) {
    double s, c;
    sin_cos(degrees * degrees_to_radians, s, c);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
turn about_y(double degrees) {
    double s, c;
    sin_cos(degrees * degrees_to_radians, s, c);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

// The unit normal of a pyramid side; a side without a direction faces straight up, as
// draw_pyramid has it.
vec unit(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) return {0, 0, 1};
    return {x / length, y / length, z / length};
}

// One pyramid's 18 vertices and normals in its own frame, centred on the origin with the apex on
// +z, in draw_pyramid's order.
struct pyramid {
    vec corners[spikefield::vertices_per_spike];
    vec normals[spikefield::vertices_per_spike];
};

pyramid pyramid_of(double size_x, double size_y, double height) {
    const double hx = size_x / 2, hy = size_y / 2, hz = height / 2;
    const double full_height = 2 * hz;
    const vec apex = {0, 0, hz};
    const vec base[4] = {{hx, hy, -hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}, {hx, -hy, -hz}};
    const struct {
        vec normal;
        int first, second;
    } sides[4] = {
        {unit(0, full_height, hy), 0, 1},   // +Y
        {unit(-full_height, 0, hx), 1, 2},  // -X
        {unit(0, -full_height, hy), 2, 3},  // -Y
        {unit(full_height, 0, hx), 3, 0},   // +X
    };
    pyramid made{};
    int at = 0;
    const auto put = [&](const vec& corner, const vec& normal) {
        made.corners[at] = corner;
        made.normals[at] = normal;
        ++at;
    };
    for (const auto& side : sides) {
        put(apex, side.normal);
        put(base[side.first], side.normal);
        put(base[side.second], side.normal);
    }
    // The base quad B1 B2 B3 B4 as GL splits it: (B1, B2, B4) and (B2, B3, B4).
    const vec down = {0, 0, -1};
    for (int corner : {0, 1, 3, 1, 2, 3}) put(base[corner], down);
    return made;
}

// The side triangles start at the apex: vertices 0, 3, 6 and 9 take the tip's colour.
bool is_apex(int vertex) {
    return vertex < 12 && vertex % 3 == 0;
}

struct rgba {
    std::uint8_t c[4];
};

// From grey at 0 to full red at 1, each component cut toward zero and kept by its low 8 bits.
rgba bloodied(double amount) {
    const auto low_byte = [](double component) {
        return static_cast<std::uint8_t>(static_cast<std::int32_t>(component) & 0xFF);
    };
    return {{low_byte(grey_r + (red_r - grey_r) * amount), low_byte(grey_g - grey_g * amount),
             low_byte(grey_b - grey_b * amount), 255}};
}

}  // namespace

void spikefield::lay_out() {
    spikes.clear();
    standing.clear();
    normals.clear();
    positions.clear();
    colours.clear();
    generator random(spike_field_seed);

    // One spike at grid point (cx, cy); its ten numbers come in this order: three for the jitter
    // (z, y, x), three for the turns, one for the height, two for the base (along y, then x).
    const auto lay_spike = [&](int cx, int cy) {
        const double jitter_z = random_part(random, position_jitter);
        const double jitter_y = random_part(random, position_jitter);
        const double jitter_x = random_part(random, position_jitter);
        const vec centre = {cx + jitter_x - position_jitter / 2,
                            cy + jitter_y - position_jitter / 2,
                            base_height + jitter_z - position_jitter / 2};
        const double heading = random_part(random, full_turn);
        const double lean_x = random_part(random, lean_x_range) + lean_x_least;
        const double lean_y = random_part(random, lean_y_range) + lean_y_least;
        const turn frame = about_z(heading) * about_x(lean_x) * about_y(lean_y);
        const double height = random_part(random, height_range) + height_least;
        const double depth = depth_least + random_part(random, depth_range);
        const double width = width_least + random_part(random, width_range);

        // Raised by half its height along its own axis, so that its base sits on the centre.
        const vec axis = frame * vec{0, 0, 1};
        const vec origin = {centre.x + axis.x * height / 2, centre.y + axis.y * height / 2,
                            centre.z + axis.z * height / 2};
        const pyramid shape = pyramid_of(width, depth, height);
        for (int i = 0; i < vertices_per_spike; ++i) {
            const vec at = frame * shape.corners[i];
            const vec normal = frame * shape.normals[i];
            standing.insert(standing.end(), {origin.x + at.x, origin.y + at.y, origin.z + at.z});
            normals.insert(normals.end(),
                           {static_cast<float>(normal.x), static_cast<float>(normal.y),
                            static_cast<float>(normal.z)});
        }
        const std::size_t cell =
            static_cast<std::size_t>((cx - floor_low) + blood_map_side * (cy - floor_low));
        spikes.push_back({cell, height, {axis.x, axis.y, axis.z}});
    };

    int cx = random.next() % start_spread + floor_low;
    while (cx <= floor_high) {
        int cy = random.next() % start_spread + floor_low;
        while (cy <= floor_high) {
            lay_spike(cx, cy);
            cy += random.next() % row_step_spread + row_step_least;
        }
        cx += random.next() % column_step_spread + column_step_least;
    }
}

namespace {
// A flood above 10 washes a little blood off the cell under a spike, once a frame for every spike
// on it, while any is left. Washing can leave a cell a hair below zero; a spike on it then shows a
// shade off grey.
void wash_cell(std::vector<double>& blood_map, std::size_t cell, double flood_height) {
    if (flood_height > washed_above && cell < blood_map.size() && blood_map[cell] > 0) {
        blood_map[cell] -= wash_per_frame;
    }
}
}  // namespace

void spikefield::wash(std::vector<double>& blood_map, double flood_height) const {
    for (const spike& one : spikes) wash_cell(blood_map, one.cell, flood_height);
}

void spikefield::update(std::vector<double>& blood_map, double flood_height) {
    const bool flooded = flood_height > 0;
    // The places follow the flood only while it is above the floor; they are worked out again
    // only when that level changes.
    const double sunk_by = flooded ? flood_height : 0.0;
    const bool moving = positions.size() != vertex_count() * 3 || !(sunk_by == placed_at_flood);
    const bool first_time = positions.size() != vertex_count() * 3;
    positions.resize(vertex_count() * 3);
    colours.resize(vertex_count() * 4);
    buried.resize(spikes.size(), 0);
    bool changed = first_time;
    for (std::size_t i = 0; i < spikes.size(); ++i) {
        const spike& one = spikes[i];
        const std::size_t first = i * vertices_per_spike;
        // A spike buried before and after this frame shows nothing of what changes in it.
        const bool was_buried = buried[i] != 0;
        bool now_buried = was_buried;
        const double sink = flooded ? -one.height * flood_height / sunk_at_water : 0.0;
        if (moving) {
            double highest = standing[first * 3 + 2];
            for (int v = 1; v < vertices_per_spike; ++v) {
                highest = std::max(highest, standing[(first + v) * 3 + 2]);
            }
            now_buried = highest + one.axis[2] * sink <= buried_below;
            buried[i] = now_buried ? 1 : 0;
            if (!(was_buried && now_buried)) changed = true;
        }
        const bool shows = !(was_buried && now_buried);
        // A cell read after an earlier spike on it was washed shows the washed blood.
        const bool on_map = one.cell < blood_map.size();
        const double blood = on_map ? blood_map[one.cell] : 0.0;
        const rgba tip = bloodied(std::min(blood, 1.0));
        const rgba foot = bloodied(blood < 1 ? 0.0 : std::min(blood - 1, 1.0));
        // Vertex 0 is the apex, vertex 1 a corner of the base: the spike's two colours.
        std::uint8_t* colour = &colours[first * 4];
        if (std::memcmp(colour, tip.c, 4) != 0 || std::memcmp(colour + 4, foot.c, 4) != 0) {
            for (int v = 0; v < vertices_per_spike; ++v, colour += 4) {
                std::memcpy(colour, is_apex(v) ? tip.c : foot.c, 4);
            }
            if (shows) changed = true;
        }
        wash_cell(blood_map, one.cell, flood_height);
        if (!moving) continue;
        const double drop_x = one.axis[0] * sink, drop_y = one.axis[1] * sink,
                     drop_z = one.axis[2] * sink;
        const double* from = &standing[first * 3];
        float* to = &positions[first * 3];
        for (int v = 0; v < vertices_per_spike; ++v, from += 3, to += 3) {
            to[0] = static_cast<float>(from[0] + drop_x);
            to[1] = static_cast<float>(from[1] + drop_y);
            to[2] = static_cast<float>(from[2] + drop_z);
        }
    }
    placed_at_flood = sunk_by;
    if (changed) ++revision;
}
