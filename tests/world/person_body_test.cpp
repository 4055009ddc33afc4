// A person as built and as placed: the body's eleven points and ten sticks, the clothing colours
// drawn from the generator, and the rigid move that sets a body down at rest.
#include <gtest/gtest.h>

#include <cmath>

#include "world/scenes.h"

namespace {

// Only x and z, since a body is built flat in the plane y = 0. Entry 0 is the head, the point that
// place sets down.
struct expected_point {
    double x, z;
};
constexpr expected_point built_points[] = {{0, 2},    {0, -2},   {0, -8},   {4, -14},
                                           {6, -20},  {-4, -14}, {-6, -20}, {-6, -4},
                                           {-10, -6}, {6, -4},   {10, -6}};

// The two ends as indices into the points, and the squared length, which keeps the table in whole
// numbers: stick 2 runs from (0, -8) to (4, -14), so 4 * 4 + 6 * 6 = 52.
struct expected_stick {
    int a, b;
    double rest_squared;
};
constexpr expected_stick built_sticks[] = {{0, 1, 16}, {1, 2, 36}, {2, 3, 52}, {3, 4, 40},
                                           {2, 5, 52}, {5, 6, 40}, {1, 7, 40}, {7, 8, 20},
                                           {1, 9, 40}, {9, 10, 20}};

TEST(person_body, is_built_at_rest_with_the_eleven_points_and_ten_sticks) {
    generator random;
    const person body(random);
    ASSERT_EQ(body.points.size(), 11u);
    ASSERT_EQ(body.sticks.size(), 10u);
    for (std::size_t i = 0; i < 11; ++i) {
        const point& p = *body.points[i];
        EXPECT_EQ(p.x, built_points[i].x) << "point " << i;
        EXPECT_EQ(p.y, 0.0) << "point " << i;
        EXPECT_EQ(p.z, built_points[i].z) << "point " << i;
        // Equal present and previous positions mean that the point has no velocity.
        EXPECT_EQ(p.prev_x, p.x);
        EXPECT_EQ(p.prev_y, p.y);
        EXPECT_EQ(p.prev_z, p.z);
        EXPECT_EQ(p.mass, 1.0);
        EXPECT_EQ(p.damping, 1.0);
        EXPECT_EQ(p.gravity, -0.31);
        EXPECT_FALSE(p.pinned);
    }
    for (std::size_t i = 0; i < 10; ++i) {
        const stick& s = *body.sticks[i];
        // Compared by address: a stick must hold on to the body's own points, not to copies, or
        // moving a point would not reach its sticks.
        EXPECT_EQ(s.a, body.points[built_sticks[i].a].get()) << "stick " << i;
        EXPECT_EQ(s.b, body.points[built_sticks[i].b].get()) << "stick " << i;
        EXPECT_DOUBLE_EQ(s.rest_length, std::sqrt(built_sticks[i].rest_squared)) << "stick " << i;
    }
    EXPECT_FALSE(body.launched || body.walking || body.struck || body.removed || body.low);
    EXPECT_EQ(body.juggle_cooldown, -1);
}

TEST(person_body, draws_six_colours_in_order_and_wears_the_one_skin) {
    // The colours are the next six draws modulo 255: shirt r, g, b, then trousers r, g, b.
    generator random(77);
    // One draw more than a person needs; the seventh shows afterwards where the generator stands,
    // so a draw too many or too few is caught.
    int expected[7];
    for (int& draw : expected) draw = random.next();
    random.seed(77);
    const person body(random);
    EXPECT_EQ(body.shirt_color.r, expected[0] % 255);
    EXPECT_EQ(body.shirt_color.g, expected[1] % 255);
    EXPECT_EQ(body.shirt_color.b, expected[2] % 255);
    EXPECT_EQ(body.trousers_color.r, expected[3] % 255);
    EXPECT_EQ(body.trousers_color.g, expected[4] % 255);
    EXPECT_EQ(body.trousers_color.b, expected[5] % 255);
    EXPECT_EQ(random.next(), expected[6]) << "a person takes exactly six numbers";
    EXPECT_EQ(body.skin_color.r, 255);
    EXPECT_EQ(body.skin_color.g, 208);
    EXPECT_EQ(body.skin_color.b, 189);

    // Over many people no component ever reaches 255.
    for (int i = 0; i < 300; ++i) {
        const person other(random);
        // The remainder runs from 0 to 254: a draw of 254 stays as it is and one of 255 becomes 0.
        for (const colour& c : {other.shirt_color, other.trousers_color}) {
            EXPECT_LT(c.r, 255);
            EXPECT_LT(c.g, 255);
            EXPECT_LT(c.b, 255);
        }
    }
}

TEST(person_body, place_moves_the_head_onto_the_spot_keeping_shape_and_rest) {
    generator random;
    person body(random);
    // With the previous x two behind, this point would move on by 2 in x at the next step.
    body.points[3]->prev_x -= 2.0;  // some velocity that placing must take away
    body.place(-115.0, 90.0, 63.0);
    EXPECT_EQ(body.points[0]->x, -115.0);
    EXPECT_EQ(body.points[0]->y, 90.0);
    EXPECT_EQ(body.points[0]->z, 63.0);
    for (std::size_t i = 0; i < 11; ++i) {
        const point& p = *body.points[i];
        EXPECT_DOUBLE_EQ(p.x - body.points[0]->x, built_points[i].x) << "point " << i;
        // The head is built at z = 2, not at 0, so heights measured from it are 2 less than in the
        // table: point 2 hangs 10 below the head and lands at z = 53.
        EXPECT_DOUBLE_EQ(p.z - body.points[0]->z, built_points[i].z - 2.0) << "point " << i;
        // The previous position must be set to the new one, not shifted along with the body; a
        // shift would keep the gap of 2 made above and the body would not be at rest.
        EXPECT_EQ(p.prev_x, p.x);
        EXPECT_EQ(p.prev_y, p.y);
        EXPECT_EQ(p.prev_z, p.z);
    }
}

}  // namespace
