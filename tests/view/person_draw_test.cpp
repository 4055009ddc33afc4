// A person's drawing read back through GL's feedback mode: each limb is a box from its stick's a
// end to its b end, whatever way the stick points, in the limb's own colour, and the drawing
// leaves the fabric bound and the matrix as it was.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/texture.h"
#include "gl_feedback.h"
#include "view/assets.h"
#include "view/person_draw.h"
#include "world/person.h"
#include "world/scenes.h"

namespace {

constexpr double tolerance = 1e-3;

struct vec {
    double x, y, z;
};

vec operator-(vec a, vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(vec a, vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(vec a) {
    return std::sqrt(dot(a, a));
}
vec at(const point& p) {
    return {p.x, p.y, p.z};
}

// The sticks in the order their limbs are drawn, and each limb's width and depth.
constexpr int drawing_order[10] = {0, 1, 6, 7, 8, 9, 2, 3, 4, 5};

// A limb's box as it came back: the centres of its six faces (-X, +Z, +X, -Z, -Y, +Y), each the
// mean of the face's two triangles, whose six vertices weigh a parallelogram's corners evenly.
struct box_faces {
    vec centre[6];
};

box_faces limb_box(const std::vector<gl_feedback::primitive>& drawn, int limb) {
    box_faces faces{};
    for (int face = 0; face < 6; ++face) {
        vec sum = {0, 0, 0};
        for (int half = 0; half < 2; ++half) {
            for (const auto& v : drawn[static_cast<size_t>(12 * limb + 2 * face + half)].vertices) {
                sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
            }
        }
        faces.centre[face] = {sum.x / 6, sum.y / 6, sum.z / 6};
    }
    return faces;
}

enum face { minus_x, plus_z, plus_x, minus_z, minus_y, plus_y };

void expect_near(vec drawn, vec expected, const char* what) {
    EXPECT_NEAR(drawn.x, expected.x, tolerance) << what;
    EXPECT_NEAR(drawn.y, expected.y, tolerance) << what;
    EXPECT_NEAR(drawn.z, expected.z, tolerance) << what;
}

// The box runs from a (its -Z face) to b (its +Z face) and is width by depth across, square to
// the stick.
void expect_limb_between(const box_faces& box, vec a, vec b, double width, double depth,
                         const char* what) {
    expect_near(box.centre[minus_z], a, what);
    expect_near(box.centre[plus_z], b, what);
    const vec across = box.centre[plus_x] - box.centre[minus_x];
    const vec deep = box.centre[plus_y] - box.centre[minus_y];
    EXPECT_NEAR(length(across), width, tolerance) << what;
    EXPECT_NEAR(length(deep), depth, tolerance) << what;
    EXPECT_NEAR(dot(across, deep), 0, tolerance) << what;
    const vec along = b - a;
    if (length(along) > tolerance) {
        EXPECT_NEAR(dot(across, along), 0, tolerance) << what;
        EXPECT_NEAR(dot(deep, along), 0, tolerance) << what;
    }
}

class person_drawing : public gl_feedback::gl_test {
protected:
    void SetUp() override {
        gl_test::SetUp();
        scenes::reset_game_state(room);
    }
    world room;
    assets art;  // the fabric is loaded where a test needs it
};

TEST_F(person_drawing, BodyAsBuiltHasItsHeadAndTorsoUprightAndEveryLimbOnItsStick) {
    const auto body = scenes::person_at(room, 10, 20, 63, false);
    const auto drawn = gl_feedback::capture([&] { draw_person(*body, art); });
    ASSERT_EQ(drawn.size(), 10u * 12u);

    // Head: 3 by 3, from the top of the head (z 63) down to the neck (59); torso down to 53.
    const box_faces head = limb_box(drawn, 0);
    expect_limb_between(head, {10, 20, 63}, {10, 20, 59}, 3, 3, "head");
    for (int i = 0; i < 12; ++i) {
        for (const auto& v : drawn[static_cast<size_t>(i)].vertices) {
            EXPECT_NEAR(std::fabs(v.x - 10), 1.5, tolerance);
            EXPECT_NEAR(std::fabs(v.y - 20), 1.5, tolerance);
            EXPECT_TRUE(std::fabs(v.z - 63) < tolerance || std::fabs(v.z - 59) < tolerance) << v.z;
        }
    }

    const double sizes[10][2] = {{3, 3}, {3, 3}, {2, 3}, {2, 2}, {2, 3},
                                 {2, 2}, {2, 2}, {2, 1}, {2, 2}, {2, 1}};  // by stick
    for (int limb = 0; limb < 10; ++limb) {
        const int s = drawing_order[limb];
        const stick& bone = *body->sticks[static_cast<size_t>(s)];
        expect_limb_between(limb_box(drawn, limb), at(*bone.a), at(*bone.b), sizes[s][0],
                            sizes[s][1], "limb of the body as built");
    }
}

// The -x forearm (stick 7, 2 wide and 1 deep) laid along sticks that point every awkward way.
TEST_F(person_drawing, ForearmRunsFromElbowToHandWhicheverWayItPoints) {
    const struct {
        const char* name;
        vec offset;    // hand minus elbow
        vec drawn_to;  // where the box's far end lands, relative to the elbow
    } cases[] = {
        {"slanted", {3, -4, 5}, {3, -4, 5}},
        {"slanted downward", {-2, 1, -6}, {-2, 1, -6}},
        // A level stick counts as rising by 0.0001: the box lies flat.
        {"level", {4, 3, 0}, {4, 3, 0.0001}},
        {"straight down", {0, 0, -6}, {0, 0, -6}},
        {"a hair off straight down", {1e-9, 0, -6}, {1e-9, 0, -6}},
        {"straight up", {0, 0, 6}, {0, 0, 6}},
        // Coinciding ends: a box 0.0001 long, untilted.
        {"of no length", {0, 0, 0}, {0, 0, 0.0001}},
    };
    for (const auto& c : cases) {
        const auto body = scenes::person_at(room, -20, 30, 50, false);
        point& elbow = *body->points[7];
        point& hand = *body->points[8];
        hand.x = elbow.x + c.offset.x;
        hand.y = elbow.y + c.offset.y;
        hand.z = elbow.z + c.offset.z;
        const auto drawn = gl_feedback::capture([&] { draw_person(*body, art); });
        ASSERT_EQ(drawn.size(), 10u * 12u) << c.name;
        const vec a = at(elbow);
        expect_limb_between(limb_box(drawn, 3), a,
                            {a.x + c.drawn_to.x, a.y + c.drawn_to.y, a.z + c.drawn_to.z}, 2, 1,
                            c.name);
    }
}

TEST_F(person_drawing, LimbsTakeSkinShirtAndTrousersColoursAndLeaveTheFabricBound) {
    ASSERT_TRUE(art.fabric.load(PITFLING_DATA_DIR "/textures/fabric.png"));
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    const auto body = scenes::person_at(room, 0, 0, 40, false);
    body->shirt_color = {10, 20, 30};
    body->trousers_color = {200, 100, 0};

    GLdouble before[16], after[16];
    const auto drawn = gl_feedback::capture([&] {
        glTranslated(1, 2, 3);
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        draw_person(*body, art);
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
    });
    ASSERT_EQ(drawn.size(), 10u * 12u);
    for (int limb = 0; limb < 10; ++limb) {
        const colour expected = limb == 0  ? colour{255, 208, 189}
                                : limb < 6 ? body->shirt_color
                                           : body->trousers_color;
        for (int i = 0; i < 12; ++i) {
            for (const auto& v : drawn[static_cast<size_t>(12 * limb + i)].vertices) {
                EXPECT_EQ(std::lround(v.r * 255), expected.r) << "limb " << limb;
                EXPECT_EQ(std::lround(v.g * 255), expected.g) << "limb " << limb;
                EXPECT_EQ(std::lround(v.b * 255), expected.b) << "limb " << limb;
            }
        }
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), art.fabric.gl_name);
    GLdouble current[4];
    glGetDoublev(GL_CURRENT_COLOR, current);
    EXPECT_NEAR(current[0], 200 / 255.0, 1e-6);
    EXPECT_NEAR(current[1], 100 / 255.0, 1e-6);
    EXPECT_NEAR(current[2], 0, 1e-6);
}

TEST_F(person_drawing, TornJointShowsBothLimbsWhereTheirOwnEndsAre) {
    const auto body = scenes::person_at(room, 0, 0, 40, false);
    body->split_joint(*body->points[7]);  // the -x elbow: the upper arm gets its own copy
    point& copy = *body->sticks[6]->b;
    ASSERT_NE(&copy, body->points[7].get());
    copy.x += 5;  // the upper arm's end flies off, the forearm stays
    copy.z += 2;
    const auto drawn = gl_feedback::capture([&] { draw_person(*body, art); });
    ASSERT_EQ(drawn.size(), 10u * 12u);
    expect_limb_between(limb_box(drawn, 2), at(*body->points[1]), at(copy), 2, 2, "upper arm");
    expect_limb_between(limb_box(drawn, 3), at(*body->points[7]), at(*body->points[8]), 2, 1,
                        "forearm");
}

// People gathered together: every head first, in the order the people came, then each person's
// clothes; the model-view matrix as it was, and the state as the last person drawn alone leaves it.
TEST_F(person_drawing, GatheredPeopleComeHeadsFirstThenClothesInTheirOrder) {
    ASSERT_TRUE(art.fabric.load(PITFLING_DATA_DIR "/textures/fabric.png"));
    const auto first = scenes::person_at(room, -30, 10, 50, false);
    const auto second = scenes::person_at(room, 25, -40, 45, false);
    first->shirt_color = {10, 20, 30};
    second->shirt_color = {40, 50, 60};
    second->trousers_color = {70, 80, 90};
    const auto alone_first = gl_feedback::capture([&] { draw_person(*first, art); });
    const auto alone_second = gl_feedback::capture([&] { draw_person(*second, art); });

    GLdouble before[16], after[16];
    const auto drawn = gl_feedback::capture([&] {
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        people_drawing gathered;
        gathered.add(*first, art);
        gathered.add(*second, art);
        gathered.send(art);
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
    });
    ASSERT_EQ(drawn.size(), 2u * 10u * 12u);
    // Heads, then the first person's nine limbs, then the second's: 12 triangles a box.
    const auto same = [](const gl_feedback::primitive& got, const gl_feedback::primitive& wanted) {
        ASSERT_EQ(got.vertices.size(), wanted.vertices.size());
        for (std::size_t i = 0; i < got.vertices.size(); ++i) {
            EXPECT_NEAR(got.vertices[i].x, wanted.vertices[i].x, tolerance);
            EXPECT_NEAR(got.vertices[i].y, wanted.vertices[i].y, tolerance);
            EXPECT_NEAR(got.vertices[i].z, wanted.vertices[i].z, tolerance);
            EXPECT_NEAR(got.vertices[i].g, wanted.vertices[i].g, 1e-6);
        }
    };
    for (std::size_t i = 0; i < 12; ++i) {
        same(drawn[i], alone_first[i]);
        same(drawn[12 + i], alone_second[i]);
    }
    for (std::size_t i = 12; i < 120; ++i) {
        same(drawn[12 + i], alone_first[i]);
        same(drawn[120 + i], alone_second[i]);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    GLdouble current[4], normal[3];
    glGetDoublev(GL_CURRENT_COLOR, current);
    EXPECT_NEAR(current[0], 70 / 255.0, 1e-6);
    EXPECT_NEAR(current[2], 90 / 255.0, 1e-6);
    glGetDoublev(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[0], 0);
    EXPECT_EQ(normal[1], 1);  // a box's last face is its +y face
    EXPECT_EQ(normal[2], 0);
}

TEST_F(person_drawing, NobodyGatheredDrawsNothingAndChangesNothing) {
    glDisable(GL_TEXTURE_2D);
    glColor4d(0.25, 0.5, 0.75, 1);
    const auto drawn = gl_feedback::capture([&] {
        people_drawing gathered;
        gathered.send(art);
    });
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLdouble current[4];
    glGetDoublev(GL_CURRENT_COLOR, current);
    EXPECT_EQ(current[1], 0.5);
}

}  // namespace
