// The basement's drawing read back through GL's feedback mode: the room's surfaces face the
// camera, the spike field is the same on every frame and hands the game's random sequence back,
// its colours come from the blood under each spike, it sinks with the flood and is washed above
// a water level of 10, and it sends GL the very triangles, colours and normals of its spikes drawn
// one by one through the matrix stack and draw_pyramid; a blood drop's sprite faces the camera.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/box.h"
#include "gfx/texture.h"
#include "gl_feedback.h"
#include "services/generator.h"
#include "view/assets.h"
#include "view/blood_draw.h"
#include "view/room_draw.h"
#include "view/spike_draw.h"
#include "world/blooddrop.h"
#include "world/scenes.h"
#include "world/spike_field.h"
#include "world/world.h"

namespace {

constexpr double tolerance = 1e-3;

struct vec {
    double x, y, z;
};

struct rgb {
    long r, g, b;
    bool operator==(const rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

rgb colour_of(const gl_feedback::vertex& v) {
    return {std::lround(v.r * 255), std::lround(v.g * 255), std::lround(v.b * 255)};
}

// One spike as it came back: four side triangles from the apex, then the base as two triangles.
struct spike {
    vec apex;
    vec base_centre;  // the mean of the base's six vertices: a parallelogram's centre
    rgb apex_colour, base_colour;
};

std::vector<spike> spikes_of(const std::vector<gl_feedback::primitive>& drawn) {
    constexpr size_t primitives_per_spike = 6;
    std::vector<spike> found;
    EXPECT_EQ(drawn.size() % primitives_per_spike, 0u);
    for (size_t first = 0; first + primitives_per_spike <= drawn.size();
         first += primitives_per_spike) {
        const auto& side = drawn[first].vertices;
        vec sum = {0, 0, 0};
        for (size_t half = 4; half < 6; ++half) {
            for (const auto& v : drawn[first + half].vertices) {
                sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
            }
        }
        found.push_back({{side[0].x, side[0].y, side[0].z},
                         {sum.x / 6, sum.y / 6, sum.z / 6},
                         colour_of(side[0]),
                         colour_of(side[1])});
    }
    return found;
}

// The field drawn spike by spike, as the game first drew it: GL's own matrix stack turns and moves
// each spike and draw_pyramid sends it, with the same numbers from the generator under the
// field's seed of 10. The field's arrays must send GL the same triangles.
void draw_field_spike_by_spike(std::vector<double>& blood_map, double water_level) {
    generator random(10);
    glDisable(GL_TEXTURE_2D);
    const auto part = [&random](double scale) { return scale * random.next() / random_max; };
    const auto shade = [](double amount) {
        return rgb{static_cast<long>(150 + 105 * amount), static_cast<long>(152 - 152 * amount),
                   static_cast<long>(150 - 150 * amount)};
    };
    int cx = random.next() % 5 - 100;
    while (cx <= 99) {
        int cy = random.next() % 5 - 100;
        while (cy <= 99) {
            glPushMatrix();
            const double jitter_z = part(4), jitter_y = part(4), jitter_x = part(4);
            glTranslated(cx + jitter_x - 2, cy + jitter_y - 2, 4 + jitter_z - 2);
            glRotated(part(360), 0, 0, 1);
            glRotated(part(30) - 20, 1, 0, 0);
            glRotated(part(30) - 10, 0, 1, 0);
            const double height = part(15) + 5;
            glTranslated(0, 0, height / 2);
            if (water_level > 0) glTranslated(0, 0, -height * water_level / 10);
            const size_t cell = static_cast<size_t>((cx + 100) + 200 * (cy + 100));
            const double blood = blood_map[cell];
            const rgb tip = shade(std::min(blood, 1.0));
            const rgb foot = shade(blood < 1 ? 0.0 : std::min(blood - 1, 1.0));
            const double r1 = part(2), r2 = part(2);
            draw_pyramid(2 + r2, 3 + r1, height, static_cast<std::int32_t>(tip.r),
                         static_cast<std::int32_t>(tip.g), static_cast<std::int32_t>(tip.b),
                         static_cast<std::int32_t>(foot.r), static_cast<std::int32_t>(foot.g),
                         static_cast<std::int32_t>(foot.b));
            if (water_level > 10 && blood > 0) blood_map[cell] -= 0.01;
            glPopMatrix();
            cy += random.next() % 6 + 2;
        }
        cx += random.next() % 7 + 2;
    }
}

// What a drawing leaves behind in GL for whoever draws next.
struct gl_leftovers {
    GLdouble colour[4], normal[3], matrix[16];
    bool texturing, vertex_array, normal_array, colour_array;
};

gl_leftovers leftovers() {
    gl_leftovers left{};
    glGetDoublev(GL_CURRENT_COLOR, left.colour);
    glGetDoublev(GL_CURRENT_NORMAL, left.normal);
    glGetDoublev(GL_MODELVIEW_MATRIX, left.matrix);
    left.texturing = glIsEnabled(GL_TEXTURE_2D);
    left.vertex_array = glIsEnabled(GL_VERTEX_ARRAY);
    left.normal_array = glIsEnabled(GL_NORMAL_ARRAY);
    left.colour_array = glIsEnabled(GL_COLOR_ARRAY);
    return left;
}

class room_drawing : public gl_feedback::gl_test {
protected:
    void SetUp() override {
        gl_test::SetUp();
        scenes::reset_game_state(room);
    }

    std::vector<spike> draw_field() {
        return spikes_of(gl_feedback::capture([&] {
            room.update_spike_field();
            draw_spike_field(room.spike_field, art.batches.spikes);
        }));
    }

    world room;
    assets art;  // the blood and the stone are loaded where a test needs them
};

TEST_F(room_drawing, SpikeFieldIsTheSameOnEveryFrameAndHandsTheRandomSequenceBack) {
    room.random.seed(77);
    const int drawn_first = room.random.next();
    room.random.seed(static_cast<unsigned>(drawn_first));
    const int game_goes_on_with = room.random.next();

    room.random.seed(77);
    const auto first = gl_feedback::capture([&] {
        room.update_spike_field();
        draw_spike_field(room.spike_field, art.batches.spikes);
    });
    EXPECT_EQ(room.random.next(), game_goes_on_with);

    room.random.seed(4242);
    const auto again = gl_feedback::capture([&] {
        room.update_spike_field();
        draw_spike_field(room.spike_field, art.batches.spikes);
    });
    const auto a = gl_feedback::vertices_of(first), b = gl_feedback::vertices_of(again);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].x, b[i].x);
        ASSERT_EQ(a[i].y, b[i].y);
        ASSERT_EQ(a[i].z, b[i].z);
        ASSERT_EQ(colour_of(a[i]), colour_of(b[i]));
    }

    // Some 1700 spikes over the floor, each standing on it with its apex above its base.
    const auto spikes = spikes_of(first);
    EXPECT_GT(spikes.size(), 1500u);
    EXPECT_LT(spikes.size(), 2000u);
    for (const auto& s : spikes) {
        EXPECT_GE(s.base_centre.x, -102 - tolerance);
        EXPECT_LE(s.base_centre.x, 101 + tolerance);
        EXPECT_GE(s.base_centre.y, -102 - tolerance);
        EXPECT_LE(s.base_centre.y, 101 + tolerance);
        EXPECT_GE(s.base_centre.z, 2 - tolerance);
        EXPECT_LE(s.base_centre.z, 6 + tolerance);
        EXPECT_GT(s.apex.z, s.base_centre.z + 4);
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(room_drawing, SpikesReddenTipFirstWithTheBloodUnderThem) {
    const rgb grey = {150, 152, 150}, red = {255, 0, 0}, halfway = {202, 76, 75};
    const struct {
        double blood;
        rgb apex, base;
    } cases[] = {
        {0, grey, grey},
        {0.5, halfway, grey},
        {1, red, grey},
        {1.5, red, halfway},
        {2, red, red},
        {3, red, red},
        // Washing can leave a hair below zero: a shade off grey.
        {-0.01, {148, 153, 151}, grey},
    };
    for (const auto& c : cases) {
        std::fill(room.blood_map.begin(), room.blood_map.end(), c.blood);
        const auto spikes = draw_field();
        ASSERT_FALSE(spikes.empty());
        for (const auto& s : spikes) {
            ASSERT_EQ(s.apex_colour, c.apex) << "blood " << c.blood;
            ASSERT_EQ(s.base_colour, c.base) << "blood " << c.blood;
        }
    }
}

TEST_F(room_drawing, EachSpikeReadsTheCellOfItsOwnGridPoint) {
    // Blood in the quarter of the floor with x < 0 and y < 0 only. A spike stands within 2 of its
    // grid point, so those clear of the quarter's edges by more than that tell which cell they
    // read.
    for (int cy = 0; cy < blood_map_side; ++cy) {
        for (int cx = 0; cx < blood_map_side; ++cx) {
            room.blood_map[static_cast<size_t>(cx + blood_map_side * cy)] =
                (cx < 100 && cy < 100) ? 2.0 : 0.0;
        }
    }
    int red_seen = 0, grey_seen = 0;
    for (const auto& s : draw_field()) {
        const vec& at = s.base_centre;
        if (at.x < -2.5 && at.y < -2.5) {
            EXPECT_EQ(s.base_colour, (rgb{255, 0, 0}));
            ++red_seen;
        } else if (at.x > 2.5 || at.y > 2.5) {
            EXPECT_EQ(s.apex_colour, (rgb{150, 152, 150}));
            ++grey_seen;
        }
    }
    EXPECT_GT(red_seen, 300);
    EXPECT_GT(grey_seen, 900);
}

TEST_F(room_drawing, SpikesSinkAlongTheirOwnAxisAsTheWaterRises) {
    room.water_level = -100;
    const auto dry = draw_field();
    room.water_level = 0;
    const auto at_floor = draw_field();
    room.water_level = 5;
    const auto half = draw_field();
    room.water_level = 10;
    const auto sunk = draw_field();
    ASSERT_EQ(dry.size(), at_floor.size());
    ASSERT_EQ(dry.size(), half.size());
    ASSERT_EQ(dry.size(), sunk.size());
    for (size_t i = 0; i < dry.size(); ++i) {
        const vec& apex = dry[i].apex;
        const vec& base = dry[i].base_centre;
        EXPECT_NEAR(at_floor[i].apex.z, apex.z, tolerance);
        // At 5 the spike has gone half its height down its own axis; at 10 the whole of it, so
        // that its apex stands where its base was.
        EXPECT_NEAR(half[i].apex.x, (apex.x + base.x) / 2, tolerance);
        EXPECT_NEAR(half[i].apex.y, (apex.y + base.y) / 2, tolerance);
        EXPECT_NEAR(half[i].apex.z, (apex.z + base.z) / 2, tolerance);
        EXPECT_NEAR(sunk[i].apex.x, base.x, tolerance);
        EXPECT_NEAR(sunk[i].apex.y, base.y, tolerance);
        EXPECT_NEAR(sunk[i].apex.z, base.z, tolerance);
    }
}

TEST_F(room_drawing, FloodAboveTenWashesEveryBloodiedCellUnderASpike) {
    const auto cells_at = [&](double value) {
        return std::count(room.blood_map.begin(), room.blood_map.end(), value);
    };
    std::fill(room.blood_map.begin(), room.blood_map.end(), 0.5);
    room.water_level = 10;
    const size_t spikes = draw_field().size();
    EXPECT_EQ(cells_at(0.5), blood_map_cells);

    room.water_level = 10.5;
    draw_field();
    EXPECT_EQ(static_cast<size_t>(cells_at(0.5 - 0.01)), spikes);
    EXPECT_EQ(static_cast<size_t>(cells_at(0.5)), blood_map_cells - spikes);

    // Clean cells stay clean; a cell with a trace left is washed a hair below zero.
    std::fill(room.blood_map.begin(), room.blood_map.end(), 0.0);
    draw_field();
    EXPECT_EQ(cells_at(0.0), blood_map_cells);
    std::fill(room.blood_map.begin(), room.blood_map.end(), 0.005);
    draw_field();
    EXPECT_EQ(static_cast<size_t>(cells_at(0.005 - 0.01)), spikes);
}

TEST_F(room_drawing, SpikeFieldSendsTheTrianglesOfEachSpikeDrawnOnItsOwn) {
    // Blood from a hair below zero to past 3, a different amount in neighbouring cells.
    std::vector<double> blood(blood_map_cells);
    for (size_t i = 0; i < blood.size(); ++i)
        blood[i] = static_cast<double>(i * 7919 % 311) / 100 - 0.05;

    for (const double flood : {-100.0, 0.0, 5.0, 10.5, 30.0}) {
        room.water_level = flood;
        room.blood_map = blood;
        std::vector<double> reference_map = blood;
        room.random.seed(5);
        gl_leftovers field_left{}, reference_left{};
        const auto field = gl_feedback::capture([&] {
            room.update_spike_field();
            draw_spike_field(room.spike_field, art.batches.spikes);
            field_left = leftovers();
        });
        const int field_next = room.random.next();
        room.random.seed(5);
        const auto reference = gl_feedback::capture([&] {
            // The game's sequence goes on from a number drawn before the field's own.
            const int resume_seed = room.random.next();
            draw_field_spike_by_spike(reference_map, room.water_level);
            room.random.seed(static_cast<unsigned>(resume_seed));
            reference_left = leftovers();
        });
        EXPECT_EQ(field_next, room.random.next()) << "water " << flood;
        EXPECT_EQ(room.blood_map, reference_map) << "water " << flood;

        ASSERT_EQ(field.size(), reference.size()) << "water " << flood;
        for (size_t p = 0; p < field.size(); ++p) {
            ASSERT_EQ(field[p].token, reference[p].token);
            ASSERT_EQ(field[p].vertices.size(), reference[p].vertices.size());
            for (size_t v = 0; v < field[p].vertices.size(); ++v) {
                const auto &a = field[p].vertices[v], &b = reference[p].vertices[v];
                ASSERT_NEAR(a.x, b.x, tolerance) << "water " << flood << " triangle " << p;
                ASSERT_NEAR(a.y, b.y, tolerance) << "water " << flood << " triangle " << p;
                ASSERT_NEAR(a.z, b.z, tolerance) << "water " << flood << " triangle " << p;
                ASSERT_EQ(colour_of(a), colour_of(b)) << "water " << flood << " triangle " << p;
            }
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(field_left.colour[i], reference_left.colour[i]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(field_left.normal[i], reference_left.normal[i]);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(field_left.matrix[i], reference_left.matrix[i]);
        EXPECT_FALSE(field_left.texturing);
        EXPECT_FALSE(field_left.vertex_array || field_left.normal_array || field_left.colour_array);
    }

    // Lit along each axis, the same colour comes back at every vertex: the same normals.
    room.water_level = 5;
    room.blood_map = blood;
    std::vector<double> reference_map = blood;
    const auto field_lit = gl_feedback::normals_of([&] {
        room.update_spike_field();
        draw_spike_field(room.spike_field, art.batches.spikes);
    });
    const auto reference_lit = gl_feedback::normals_of(
        [&] { draw_field_spike_by_spike(reference_map, room.water_level); });
    ASSERT_EQ(field_lit.size(), reference_lit.size());
    ASSERT_GT(field_lit.size(), 1500u * 18u);
    for (size_t i = 0; i < field_lit.size(); ++i) {
        ASSERT_NEAR(field_lit[i].x, reference_lit[i].x, 1e-3) << "vertex " << i;
        ASSERT_NEAR(field_lit[i].y, reference_lit[i].y, 1e-3) << "vertex " << i;
        ASSERT_NEAR(field_lit[i].z, reference_lit[i].z, 1e-3) << "vertex " << i;
    }
}

TEST(spike_field_frame, SpikesSharingACellEachWashItAndEachSeesTheWashedBlood) {
    // Two spikes on cell 7 and one on a cell beyond the map, which reads as clean.
    spikefield field;
    field.spikes = {{7, 10, {0, 0, 1}}, {7, 10, {0, 0, 1}}, {blood_map_cells, 10, {0, 0, 1}}};
    field.standing.assign(field.vertex_count() * 3, 0.0);
    field.normals.assign(field.vertex_count() * 3, 0.0f);
    std::vector<double> blood(blood_map_cells, 0.0);
    blood[7] = 1.005;

    field.update(blood, 10.5);
    const auto colour = [&](size_t spike, int vertex) {
        const std::uint8_t* c =
            &field.colours[(spike * spikefield::vertices_per_spike + static_cast<size_t>(vertex)) *
                           4];
        return rgb{c[0], c[1], c[2]};
    };
    const rgb red = {255, 0, 0}, grey = {150, 152, 150};
    EXPECT_EQ(colour(0, 0), red);
    EXPECT_EQ(colour(0, 17), (rgb{150, 151, 149}));  // a base 0.005 of the way to red
    EXPECT_EQ(colour(1, 0), (rgb{254, 0, 0}));       // the tip of 0.995, washed once
    EXPECT_EQ(colour(1, 17), grey);
    EXPECT_EQ(colour(2, 0), grey);
    EXPECT_NEAR(blood[7], 1.005 - 2 * 0.01, 1e-12);
    // Sunk by 10.5 / 10 of their height along +z.
    for (size_t k = 2; k < field.positions.size(); k += 3)
        EXPECT_NEAR(field.positions[k], -10.5, 1e-5);
}

TEST(spike_field_frame, CountsARevisionOnlyWhenAColourOrAPlaceChanges) {
    // A drawing kept from an earlier revision is put back instead of drawn: every change the
    // frame would show must count, and a frame that shows the same field must not.
    spikefield field;
    field.spikes = {{7, 10, {0, 0, 1}}, {8, 12, {0.6, 0, 0.8}}};
    field.standing.assign(field.vertex_count() * 3, 1.0);
    field.normals.assign(field.vertex_count() * 3, 0.0f);
    std::vector<double> blood(blood_map_cells, 0.0);
    const struct {
        const char* frame;
        double blood_on_7, flood;
        bool counts;
    } frames[] = {
        {"the first", 0.0, -100, true},
        {"the same again", 0.0, -100, false},
        {"the flood rising but still under the floor", 0.0, -3, false},
        {"blood on a spike", 0.31, -3, true},
        {"a little more blood, the same colours", 0.3101, -3, false},
        {"the flood above the floor", 0.3101, 0.5, true},
        {"the flood standing", 0.3101, 0.5, false},
        {"the flood rising", 0.3101, 0.75, true},
        // Spike 7 sinks to 1 - flood, spike 8 to 1 - 0.96 flood: buried a unit under the floor
        // from 2 and 2.09 on.
        {"the first spike buried, the second still sinking", 0.3101, 2.05, true},
        {"both buried", 0.3101, 3, true},
        {"both deeper", 0.3101, 5, false},
        {"blood on a buried spike", 0.9, 5, false},
        {"the flood back under the floor", 0.9, -1, true},
    };
    std::uint64_t revision = field.revision;
    for (const auto& frame : frames) {
        blood[7] = frame.blood_on_7;
        field.update(blood, frame.flood);
        EXPECT_EQ(field.revision != revision, frame.counts) << frame.frame;
        revision = field.revision;
    }
    // Under the floor again, every spike stands where it stood before the flood, and shows.
    for (size_t k = 0; k < field.positions.size(); ++k) EXPECT_EQ(field.positions[k], 1.0f);
    EXPECT_EQ(field.buried, (std::vector<std::uint8_t>{0, 0}));
}

TEST_F(room_drawing, RoomSurfacesFaceTheCameraInTwoShadesOfStone) {
    const auto drawn = gl_feedback::capture([&] { draw_room(art); });
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    const auto lit = gl_feedback::normals_of([&] { draw_room(art); });
    const auto plain = gl_feedback::vertices_of(drawn);
    ASSERT_EQ(drawn.size(), 20u * 2u);  // ten surfaces and ten window bars, each as two triangles
    ASSERT_EQ(lit.size(), plain.size());

    const vec eye = {30, 0, 105};
    for (size_t i = 0; i < plain.size(); ++i) {
        const rgb shade = colour_of(plain[i]);
        ASSERT_TRUE(shade == (rgb{255, 255, 255}) || shade == (rgb{111, 111, 111}));
        // A grey surface is lit by its normal times its grey.
        const double grey = plain[i].r;
        const vec n = {lit[i].x / grey, lit[i].y / grey, lit[i].z / grey};
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1, 1e-3);
        const double toward_eye =
            (eye.x - plain[i].x) * n.x + (eye.y - plain[i].y) * n.y + (eye.z - plain[i].z) * n.z;
        EXPECT_GT(toward_eye, 0) << "vertex " << i;
    }

    // The floor first, the stone repeating four times each way across it.
    for (const auto& v : gl_feedback::vertices_of({drawn[0], drawn[1]})) {
        EXPECT_NEAR(v.z, 0, tolerance);
        EXPECT_NEAR(std::fabs(v.x), 100, tolerance);
        EXPECT_NEAR(std::fabs(v.y), 100, tolerance);
        EXPECT_NEAR(v.s, v.x > 0 ? 4 : 0, 1e-6);
        EXPECT_NEAR(v.t, v.y > 0 ? 4 : 0, 1e-6);
    }
    // The ten bars last: two units wide at x = -104 across the opening from z 50 to 70.
    for (int bar = 0; bar < 10; ++bar) {
        const double centre = -90 + 20 * bar;
        for (size_t half = 0; half < 2; ++half) {
            for (const auto& v : drawn[20 + 2 * static_cast<size_t>(bar) + half].vertices) {
                EXPECT_NEAR(v.x, -104, tolerance);
                EXPECT_NEAR(std::fabs(v.y - centre), 1, tolerance);
                EXPECT_TRUE(std::fabs(v.z - 50) < tolerance || std::fabs(v.z - 70) < tolerance);
            }
        }
    }
}

TEST_F(room_drawing, BloodSpriteStandsUprightFacingTheCamera) {
    ASSERT_TRUE(art.blood.load(PITFLING_DATA_DIR "/textures/blood.png"));
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor3d(0.1, 0.2, 0.3);
    glNormal3d(0.6, 0.8, 0);
    blooddrop drop;
    drop.p.x = 10;
    drop.p.y = 20;
    drop.p.z = 30;
    drop.size = 0.5;

    GLdouble before[16], after[16];
    const auto drawn = gl_feedback::capture([&] {
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        draw_blood_sprite(drop, art);
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
    });
    // 16 units wide in the plane x = 10; the texture's u runs down and its v along +y.
    const struct {
        double s, t;
        vec at;
    } corners[4] = {
        {0, 0, {10, 12, 38}}, {1, 0, {10, 12, 22}}, {1, 1, {10, 28, 22}}, {0, 1, {10, 28, 38}}};
    const auto vertices = gl_feedback::vertices_of(drawn);
    ASSERT_EQ(vertices.size(), 6u);
    for (const auto& v : vertices) {
        const auto corner = std::find_if(std::begin(corners), std::end(corners), [&](auto& c) {
            return std::fabs(c.s - v.s) < 1e-6 && std::fabs(c.t - v.t) < 1e-6;
        });
        ASSERT_NE(corner, std::end(corners));
        EXPECT_NEAR(v.x, corner->at.x, tolerance);
        EXPECT_NEAR(v.y, corner->at.y, tolerance);
        EXPECT_NEAR(v.z, corner->at.z, tolerance);
        EXPECT_EQ(colour_of(v), (rgb{255, 255, 255}));
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), art.blood.gl_name);
    // Lit with the normal a person's last box face leaves, whatever was current before.
    GLdouble normal[3];
    glGetDoublev(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[0], 0.0);
    EXPECT_EQ(normal[1], 1.0);
    EXPECT_EQ(normal[2], 0.0);
}

}  // namespace
