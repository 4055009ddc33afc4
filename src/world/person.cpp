// A person's construction and its rigid move: the random clothing colours, the eleven body points
// and the ten sticks that join them, and place, which sets a body down anywhere at rest. Depends on
// the game's generator.
#include "world/person.h"

#include <cmath>
#include <iterator>

#include "services/generator.h"

namespace {
// Every colour component is a draw modulo 255, so 0..254.
constexpr int colour_range = 255;
constexpr colour skin = {255, 208, 189};

// The body in its own frame, in the plane y = 0, head up: 22 units tall, 20 between the hands.
struct body_point {
    double x, z;
};
constexpr body_point body_points[] = {
    {0, 2},     // 0 top of the head
    {0, -2},    // 1 neck, where both arms join
    {0, -8},    // 2 hips, where both legs join
    {4, -14},   // 3 knee of the +x leg
    {6, -20},   // 4 foot of the +x leg
    {-4, -14},  // 5 knee of the -x leg
    {-6, -20},  // 6 foot of the -x leg
    {-6, -4},   // 7 elbow of the -x arm
    {-10, -6},  // 8 hand of the -x arm
    {6, -4},    // 9 elbow of the +x arm
    {10, -6},   // 10 hand of the +x arm
};

// Each point but the head's top is the b end of exactly one stick; the drawing keys limbs on
// these indices.
struct body_stick {
    int a, b;
};
constexpr body_stick body_sticks[] = {
    {0, 1},   // head
    {1, 2},   // torso
    {2, 3},   // thigh, +x leg
    {3, 4},   // shin, +x leg
    {2, 5},   // thigh, -x leg
    {5, 6},   // shin, -x leg
    {1, 7},   // upper arm, -x arm
    {7, 8},   // forearm, -x arm
    {1, 9},   // upper arm, +x arm
    {9, 10},  // forearm, +x arm
};

double distance(const point& from, const point& to) {
    const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::uint8_t colour_draw(generator& random) {
    return static_cast<std::uint8_t>(random.next() % colour_range);
}
}  // namespace

person::person(generator& random) {
    // The six draws fill shirt red, green, blue, then trousers red, green, blue, in that order.
    shirt_color.r = colour_draw(random);
    shirt_color.g = colour_draw(random);
    shirt_color.b = colour_draw(random);
    trousers_color.r = colour_draw(random);
    trousers_color.g = colour_draw(random);
    trousers_color.b = colour_draw(random);
    skin_color = skin;

    points.reserve(std::size(body_points));
    for (const body_point& spot : body_points) {
        auto made = std::make_unique<point>();
        made->x = made->prev_x = spot.x;
        made->y = made->prev_y = 0.0;
        made->z = made->prev_z = spot.z;
        points.push_back(std::move(made));
    }
    sticks.reserve(std::size(body_sticks));
    for (const body_stick& joint : body_sticks) {
        auto made = std::make_unique<stick>();
        made->a = points[joint.a].get();
        made->b = points[joint.b].get();
        made->rest_length = distance(*made->a, *made->b);
        sticks.push_back(std::move(made));
    }
}

void person::place(double x, double y, double z) {
    if (points.empty()) return;
    const double dx = x - points[0]->x;
    const double dy = y - points[0]->y;
    const double dz = z - points[0]->z;
    for (auto& p : points) {
        p->x += dx;
        p->y += dy;
        p->z += dz;
        p->prev_x = p->x;
        p->prev_y = p->y;
        p->prev_z = p->z;
    }
}
