// The HUD and the end screen on a real GL context, read back through feedback mode: the handle,
// the track and the crosshair with their depths, the climbing score, the clock and its colours,
// and the end screen's four centred lines.
#include "view/hud.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gl_window.h"
#include "text_feedback.h"
#include "view/assets.h"
#include "world/frame.h"
#include "world/world.h"

namespace {
constexpr double pi = 3.141592653589793;

struct colour {
    double r, g, b;
};
constexpr colour white = {1, 1, 1};
constexpr colour yellow = {1, 1, 0};
constexpr colour red = {1, 0, 0};

// The game's own font; what is expected is worked out from its glyphs. The pictures stay empty.
const std::string hud_font_path = std::string(PITFLING_DATA_DIR) + "/fonts/Skir.ttf";
assets& hud_assets() {
    static assets art;
    return art;
}

// What the frame loop sets up before the on-screen layer: window pixels with y downward.
void set_window_projection() {
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 640.0, 480.0, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The segments of hud text centred on (x, y) of the y-down window, in feedback's y-up window
// coordinates. The width is summed here from the advances, so it checks measure as well.
std::vector<window_segment> centred(const char* text, double x, double y, double scale) {
    double width = 0;
    for (const char* c = text; *c; ++c)
        width +=
            hud_assets().hud_font.glyph_for(static_cast<unsigned char>(*c))->advance_x / 1100.0;
    return expected_text_segments(hud_assets().hud_font, text, x - scale * width / 2, 480.0 - y,
                                  scale, scale);
}

std::vector<window_segment> clock_segments(const char* text) {
    return expected_text_segments(hud_assets().hud_font, text, 20.0, 480.0 - 50.0, 20.0, 20.0);
}

void append(std::vector<window_segment>& to, const std::vector<window_segment>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

void expect_colour(const fed_vertex& v, colour c, const std::string& what) {
    EXPECT_NEAR(v.r, c.r, 1e-3) << what;
    EXPECT_NEAR(v.g, c.g, 1e-3) << what;
    EXPECT_NEAR(v.b, c.b, 1e-3) << what;
}

// The polygon vertices at one window depth.
std::vector<fed_vertex> polygon_vertices_at(const std::vector<fed_primitive>& drawn, double depth) {
    std::vector<fed_vertex> found;
    for (const fed_primitive& p : drawn) {
        if (!p.polygon) continue;
        for (const fed_vertex& v : p.vertices) {
            if (std::fabs(v.z - depth) < 1e-4) found.push_back(v);
        }
    }
    return found;
}

// A corner of a textured quad: where it should land in the window and its texture coordinates.
struct corner {
    double x, y, s, t;
};

// Every vertex drawn is one of the corners, and every corner is drawn.
void expect_quad(const std::vector<fed_vertex>& drawn, const std::vector<corner>& corners,
                 const std::string& what) {
    ASSERT_FALSE(drawn.empty()) << what;
    std::vector<bool> seen(corners.size(), false);
    for (const fed_vertex& v : drawn) {
        bool matched = false;
        for (size_t i = 0; i < corners.size(); ++i) {
            const corner& c = corners[i];
            if (std::fabs(v.x - c.x) < 1e-3 && std::fabs(v.y - c.y) < 1e-3) {
                EXPECT_NEAR(v.s, c.s, 1e-4) << what << " corner " << i;
                EXPECT_NEAR(v.t, c.t, 1e-4) << what << " corner " << i;
                seen[i] = matched = true;
            }
        }
        EXPECT_TRUE(matched) << what << ": stray vertex at " << v.x << ", " << v.y;
        expect_colour(v, white, what);
    }
    for (size_t i = 0; i < corners.size(); ++i) EXPECT_TRUE(seen[i]) << what << " corner " << i;
}

class Hud : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_gl_window());
        static const int loaded = hud_assets().hud_font.load(hud_font_path.c_str());
        ASSERT_EQ(loaded, 0);
        set_window_projection();
    }
    world room;
    hud overlay;
    // The HUD of one frame of the room's game.
    void draw_hud(const frame_state& state) { overlay.draw(state, room, hud_assets()); }
};

TEST_F(Hud, HandleTrackAndCrosshairStandWhereTheyShouldAtTheirDepths) {
    frame_state state;
    state.lever_offset = 100;
    state.mouse_x = 200;
    state.mouse_y = 150;
    overlay.crosshair_angle = 90;
    const auto drawn = record_feedback([&] { draw_hud(state); });

    // The handle at depth 0.5 from (120, 380) to (184, 444), texture upright on the y-down window.
    expect_quad(polygon_vertices_at(drawn, 0.5),
                {{120, 100, 0, 0}, {184, 100, 1, 0}, {184, 36, 1, 1}, {120, 36, 0, 1}}, "handle");

    // The crosshair turned on by 3.6 degrees, 32 pixels across, centred on the pointer, at 0.65.
    EXPECT_DOUBLE_EQ(overlay.crosshair_angle, 93.6);
    const double a = 93.6 / 180.0 * pi;
    std::vector<corner> cross;
    const double square[4][4] = {
        {-16, -16, 0, 0}, {16, -16, 1, 0}, {16, 16, 1, 1}, {-16, 16, 0, 1}};
    for (const auto& c : square) {
        const double sx = 200 + c[0] * std::cos(a) - c[1] * std::sin(a);
        const double sy = 150 + c[0] * std::sin(a) + c[1] * std::cos(a);
        cross.push_back({sx, 480 - sy, c[2], c[3]});
    }
    expect_quad(polygon_vertices_at(drawn, 0.65), cross, "crosshair");

    // Lines: the grey track, then the score and the clock, all at depth 0.55.
    const std::vector<fed_primitive> lines = lines_of(drawn);
    ASSERT_FALSE(lines.empty());
    expect_colour(lines[0].vertices[0], {155 / 255.0, 155 / 255.0, 155 / 255.0}, "track");
    std::vector<window_segment> expected = {{{25, 80}, {615, 80}}};
    append(expected, centred("0", 320, 50, 20));
    append(expected, clock_segments("5:00"));
    EXPECT_EQ(compare_segments(lines, expected), "");
    for (const fed_primitive& line : lines) {
        EXPECT_NEAR(line.vertices[0].z, 0.55, 1e-4);
        EXPECT_NEAR(line.vertices[1].z, 0.55, 1e-4);
    }
    for (size_t i = 1; i < lines.size(); ++i) expect_colour(lines[i].vertices[0], white, "texts");
}

TEST_F(Hud, TheHandleFollowsTheLeverFromFrameToFrame) {
    // The handle's corners are kept from frame to frame and written again when the lever moves:
    // a handle left where it was, or moved once and no more, shows here.
    frame_state state;
    state.mouse_x = 400;
    state.mouse_y = 300;
    for (const double offset : {0.0, 0.0, 37.5, 300.0, 300.0, 0.0}) {
        state.lever_offset = offset;
        const double left = offset + 20;
        set_window_projection();  // as every frame does: the HUD leaves its depth shift behind
        const auto drawn = record_feedback([&] { draw_hud(state); });
        expect_quad(
            polygon_vertices_at(drawn, 0.5),
            {{left, 100, 0, 0}, {left + 64, 100, 1, 0}, {left + 64, 36, 1, 1}, {left, 36, 0, 1}},
            "handle at " + std::to_string(offset));
    }
}

TEST_F(Hud, LeavesTexturingOffTheLastCornersTextureCoordinatesAndNoArraysOn) {
    // What the pictures drawn corner by corner left for the draws after them.
    frame_state state;
    glTexCoord2d(0.3, 0.4);
    draw_hud(state);
    GLfloat texcoord[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texcoord);
    EXPECT_EQ(texcoord[0], 0.0f);
    EXPECT_EQ(texcoord[1], 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Hud, TheCrosshairTurnsAFullCircleEveryHundredFrames) {
    frame_state state;
    for (int frame = 0; frame < 100; ++frame) record_feedback([&] { draw_hud(state); });
    EXPECT_NEAR(overlay.crosshair_angle, 360.0, 1e-9);
}

TEST_F(Hud, AHandlePulledTo600RunsOffTheWindowAt684) {
    frame_state state;
    state.lever_offset = 600;
    const auto handle = polygon_vertices_at(record_feedback([&] { draw_hud(state); }), 0.5);
    ASSERT_FALSE(handle.empty());
    double left = 640, right = 0;
    for (const fed_vertex& v : handle) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        // The window edge cuts the handle 20 of its 64 pixels in.
        if (std::fabs(v.x - 640) < 1e-3) {
            EXPECT_NEAR(v.s, 20.0 / 64.0, 1e-4);
        }
    }
    EXPECT_NEAR(left, 620, 1e-3);
    EXPECT_NEAR(right, 640, 1e-3);
}

TEST_F(Hud, TheShownScoreClimbs25AFrameAndNeverPassesTheScore) {
    const struct {
        std::int32_t from, to;
        std::vector<std::int32_t> frames;
    } cases[] = {
        {0, 300, {25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 300}},
        {0, 60, {25, 50, 60, 60}},
        {300, 310, {310, 310}},
        {500, 500, {500}},
        {2147483600, 2147483647, {2147483625, 2147483647, 2147483647}},
    };
    for (const auto& c : cases) {
        overlay.shown_score = c.from;
        room.score = c.to;
        frame_state state;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            record_feedback([&] { draw_hud(state); });
            EXPECT_EQ(overlay.shown_score, c.frames[i])
                << "from " << c.from << " to " << c.to << ", frame " << i + 1;
        }
    }
}

TEST_F(Hud, TheScoreIsDrawnAsItIsShownCentredAtTheTop) {
    room.score = 1300;
    overlay.shown_score = 1000;
    frame_state state;
    const auto lines = lines_of(record_feedback([&] { draw_hud(state); }));
    std::vector<window_segment> expected = {{{25, 80}, {615, 80}}};
    append(expected, centred("1025", 320, 50, 20));
    append(expected, clock_segments("5:00"));
    EXPECT_EQ(compare_segments(lines, expected), "");
}

TEST_F(Hud, TheClockReadsMinutesAndSecondsWhiteThenYellowThenRed) {
    const struct {
        int seconds_left;
        const char* reads;
        colour shown_in;
    } cases[] = {
        {300, "5:00", white}, {299, "4:59", white}, {61, "1:01", white}, {60, "1:00", yellow},
        {11, "0:11", yellow}, {10, "0:10", red},    {1, "0:01", red},
    };
    for (const auto& c : cases) {
        frame_state state;
        state.seconds_left = c.seconds_left;
        const auto lines = lines_of(record_feedback([&] { draw_hud(state); }));
        const auto expected = clock_segments(c.reads);
        ASSERT_GT(lines.size(), expected.size()) << c.reads;
        const std::vector<fed_primitive> clock(lines.end() - static_cast<long>(expected.size()),
                                               lines.end());
        EXPECT_EQ(compare_segments(clock, expected), "") << c.reads;
        for (const fed_primitive& line : clock)
            expect_colour(line.vertices[0], c.shown_in, c.reads);
    }
}

TEST_F(Hud, TheEndScreenShowsTheFathersWordTheScoreAndTheLongestJuggle) {
    room.score = 4850;
    overlay.shown_score = 1200;  // the end screen shows the score itself
    room.max_juggle = 7;
    const auto drawn = record_feedback([&] { overlay.draw_end_screen(room, hud_assets()); });

    std::vector<window_segment> expected;
    append(expected, centred("Great work, son!", 320, 50, 20));
    append(expected, centred("SCORE: 4850", 320, 200, 20));
    append(expected, centred("MAX JUGGLE: 7", 320, 280, 20));
    append(expected, centred("Looks like someone needs a Promotion", 320, 370, 10));
    ASSERT_EQ(lines_of(drawn).size(), drawn.size()) << "no handle and no crosshair";
    EXPECT_EQ(compare_segments(drawn, expected), "");
    for (const fed_primitive& line : drawn) expect_colour(line.vertices[0], white, "end screen");
}

// A kept game's standing stands between the juggle and the closing line; the end screen of a game
// kept nowhere is the one above.
TEST_F(Hud, TheEndScreenOfAKeptGameSaysWhereItStands) {
    room.score = 300;
    room.max_juggle = 1;
    overlay.standing = "3RD OF 10 - BEST 49500";
    const auto drawn = record_feedback([&] { overlay.draw_end_screen(room, hud_assets()); });

    std::vector<window_segment> expected;
    append(expected, centred("Great work, son!", 320, 50, 20));
    append(expected, centred("SCORE: 300", 320, 200, 20));
    append(expected, centred("MAX JUGGLE: 1", 320, 280, 20));
    append(expected, centred("3RD OF 10 - BEST 49500", 320, 325, 10));
    append(expected, centred("Looks like someone needs a Promotion", 320, 370, 10));
    EXPECT_EQ(compare_segments(drawn, expected), "");
}

TEST_F(Hud, CentredTextStartsHalfItsWidthLeftOfTheCentre) {
    // At scale 20 a text w units wide starts at 320 - 10 w.
    const char* text = "Great work, son!";
    font& lettering = hud_assets().hud_font;
    const double w = lettering.measure(text);
    ASSERT_GT(w, 0);
    const auto drawn = record_feedback([&] { draw_centred_text(lettering, text, 320, 200, 20); });
    EXPECT_EQ(compare_segments(
                  drawn, expected_text_segments(lettering, text, 320 - 10 * w, 480 - 200, 20, 20)),
              "");
}
}  // namespace
