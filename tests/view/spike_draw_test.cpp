// The spike field drawn from its buffer, read back through GL's feedback mode: the buffer follows
// every change of the field's places and colours wherever in the field it falls, a field that
// stands at the revision another one was drawn at still comes out as itself, and the frame's draw
// sends the sides of the spikes above the water in the field's order, the far ones culled, and
// leaves GL as drawing the spikes one by one left it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "gl_feedback.h"
#include "view/spike_draw.h"
#include "world/scenes.h"
#include "world/spike_field.h"
#include "world/world.h"

namespace {

constexpr double tolerance = 1e-3;

long channel(double value) {
    return std::lround(value * 255);
}

// What the whole field's draw sent, vertex by vertex, against the field's own arrays: under the
// capture's view a vertex comes back where the field puts it, with the field's colour.
void expect_sent_as_field(const spikefield& field, const std::vector<gl_feedback::vertex>& sent,
                          const char* step) {
    ASSERT_EQ(sent.size(), field.vertex_count()) << step;
    for (std::size_t v = 0; v < sent.size(); ++v) {
        const float* at = &field.positions[v * 3];
        const std::uint8_t* colour = &field.colours[v * 4];
        ASSERT_NEAR(sent[v].x, at[0], tolerance) << step << ", vertex " << v;
        ASSERT_NEAR(sent[v].y, at[1], tolerance) << step << ", vertex " << v;
        ASSERT_NEAR(sent[v].z, at[2], tolerance) << step << ", vertex " << v;
        ASSERT_EQ(channel(sent[v].r), colour[0]) << step << ", vertex " << v;
        ASSERT_EQ(channel(sent[v].g), colour[1]) << step << ", vertex " << v;
        ASSERT_EQ(channel(sent[v].b), colour[2]) << step << ", vertex " << v;
    }
}

class spike_buffer_drawing : public gl_feedback::gl_test {
protected:
    void SetUp() override {
        gl_test::SetUp();
        scenes::reset_game_state(room);
    }

    std::vector<gl_feedback::vertex> draw_whole(world& scene) {
        return gl_feedback::vertices_of(gl_feedback::capture([&] {
            scene.update_spike_field();
            draw_spike_field(scene.spike_field, kept);
        }));
    }

    // The blood map cell under the i-th spike from the field's start, or from its end.
    std::size_t cell_of_spike(std::size_t i) const { return room.spike_field.spikes[i].cell; }
    std::size_t cell_of_spike_from_end(std::size_t i) const {
        return room.spike_field.spikes[room.spike_field.spikes.size() - 1 - i].cell;
    }

    world room;
    spike_buffer kept;
};

TEST_F(spike_buffer_drawing, FollowsEveryChangeOfPlaceAndColourWhereverItFalls) {
    draw_whole(room);  // lays the field out
    ASSERT_FALSE(room.spike_field.empty());
    // Each step changes the field one way, the buffer kept from the step before: a range of
    // vertices to send again at the field's start, at its end, at both ends at once (everything
    // between is sent), every place at once, and back.
    const std::size_t first = cell_of_spike(0), second = cell_of_spike(1);
    const std::size_t last = cell_of_spike_from_end(0);
    const struct {
        const char* name;
        double water;
        std::vector<std::size_t> bloodied;
        double blood;
    } steps[] = {
        {"dry and clean", -100, {}, 0},
        {"the first spike's tip", -100, {first}, 0.5},
        {"the first spike whole", -100, {first}, 2},
        {"the second spike", -100, {second}, 1.5},
        {"the last spike", -100, {last}, 1},
        {"the first and the last", -100, {first, last}, 2},
        {"the same again", -100, {first, last}, 2},
        {"half sunk", 5, {first, last}, 2},
        {"sunk a little more", 5.5, {first, last}, 2},
        {"sunk, the last cleaned", 5.5, {first}, 2},
        {"deep under", 30, {first}, 2},
        {"dry and clean again", -100, {}, 0},
    };
    for (const auto& step : steps) {
        std::fill(room.blood_map.begin(), room.blood_map.end(), 0.0);
        for (const std::size_t cell : step.bloodied) room.blood_map[cell] = step.blood;
        room.water_level = step.water;
        const auto sent = draw_whole(room);
        expect_sent_as_field(room.spike_field, sent, step.name);
    }
}

TEST_F(spike_buffer_drawing, AnotherFieldAtTheSameRevisionComesOutAsItself) {
    // World after world in the same place, each drawn once: every field stands at revision 1,
    // at the same address, with blood or water of its own.
    const struct {
        double blood, water;
    } fields[] = {{0, -100}, {2, -100}, {0.5, -100}, {2, 5}, {0, 5}, {0, -100}};
    std::optional<world> scene;
    for (const auto& one : fields) {
        scene.emplace();
        scenes::reset_game_state(*scene);
        std::fill(scene->blood_map.begin(), scene->blood_map.end(), one.blood);
        scene->water_level = one.water;
        const auto sent = draw_whole(*scene);
        ASSERT_EQ(scene->spike_field.revision, 1u);
        expect_sent_as_field(scene->spike_field, sent, "a new field");
    }
}

// A side of a spike as the frame sends it: its three corners.
struct triangle {
    gl_feedback::vertex corners[3];
};

TEST_F(spike_buffer_drawing, FrameSendsTheSidesAboveTheWaterInTheFieldsOrderTheFarOnesCulled) {
    // At this height some of the spikes are buried; a buried spike sends nothing.
    room.water_level = 15;
    room.update_spike_field();
    const spikefield& field = room.spike_field;
    const auto buried = std::count(field.buried.begin(), field.buried.end(), 1);
    ASSERT_GT(buried, 0);
    ASSERT_LT(static_cast<std::size_t>(buried), field.spikes.size());

    GLdouble colour[4] = {}, normal[3] = {};
    bool culling = true, arrays = true;
    const auto drawn = gl_feedback::capture([&] {
        draw_spike_field_facing(field, kept);
        glGetDoublev(GL_CURRENT_COLOR, colour);
        glGetDoublev(GL_CURRENT_NORMAL, normal);
        culling = glIsEnabled(GL_CULL_FACE);
        arrays = glIsEnabled(GL_VERTEX_ARRAY) || glIsEnabled(GL_NORMAL_ARRAY) ||
                 glIsEnabled(GL_COLOR_ARRAY);
    });

    // The capture's view looks down -z: a side faces it when its corners turn counter-clockwise
    // in x and y. A side seen edge on may go either way.
    struct expected_side {
        std::size_t first;  // its first vertex in the field
        bool optional;
    };
    std::vector<expected_side> expected;
    for (std::size_t s = 0; s < field.spikes.size(); ++s) {
        if (field.buried[s]) continue;
        for (int side = 0; side < 4; ++side) {
            const std::size_t v = s * spikefield::vertices_per_spike + side * 3;
            const float* a = &field.positions[v * 3];
            const float* b = &field.positions[(v + 1) * 3];
            const float* c = &field.positions[(v + 2) * 3];
            const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
            if (area > -1e-3) expected.push_back({v, area < 1e-3});
        }
    }
    const auto same_place = [&](const gl_feedback::vertex& got, std::size_t v) {
        const float* at = &field.positions[v * 3];
        return std::abs(got.x - at[0]) < tolerance && std::abs(got.y - at[1]) < tolerance &&
               std::abs(got.z - at[2]) < tolerance;
    };
    std::size_t next = 0;
    for (std::size_t p = 0; p < drawn.size(); ++p) {
        ASSERT_EQ(drawn[p].vertices.size(), 3u) << "triangle " << p;
        bool found = false;
        while (!found && next < expected.size()) {
            const expected_side& side = expected[next++];
            found = same_place(drawn[p].vertices[0], side.first) &&
                    same_place(drawn[p].vertices[1], side.first + 1) &&
                    same_place(drawn[p].vertices[2], side.first + 2);
            ASSERT_TRUE(found || side.optional)
                << "triangle " << p << " is not the side at vertex " << side.first;
        }
        ASSERT_TRUE(found) << "triangle " << p << " comes after every side expected";
    }
    for (; next < expected.size(); ++next) {
        EXPECT_TRUE(expected[next].optional) << "the side at " << expected[next].first;
    }
    ASSERT_GT(drawn.size(), field.spikes.size() - static_cast<std::size_t>(buried));

    // Left as the last spike's base left it when drawn on its own: its colour and its normal
    // straight down; culling off again, no array left on.
    const std::uint8_t* last = &field.colours[(field.vertex_count() - 1) * 4];
    EXPECT_EQ(channel(colour[0]), last[0]);
    EXPECT_EQ(channel(colour[1]), last[1]);
    EXPECT_EQ(channel(colour[2]), last[2]);
    EXPECT_EQ(normal[0], 0);
    EXPECT_EQ(normal[1], 0);
    EXPECT_EQ(normal[2], -1);
    EXPECT_FALSE(culling);
    EXPECT_FALSE(arrays);
}

TEST(spike_field_indices, FitSixteenBits) {
    // The browser's GL layer sends 32-bit indices to WebGL as they are only where WebGL has
    // OES_element_index_uint, and cuts them to 16 bits elsewhere: the field's one draw stays
    // whole there only while every vertex of the field has an index below 65,536.
    spikefield field;
    field.lay_out();
    ASSERT_FALSE(field.empty());
    EXPECT_LT(field.vertex_count(), 65536u);
}

}  // namespace
