// Drawing text on a real GL context, read back through feedback mode: each glyph at the width of
// the text before it, the segments of its line loops in the caller's colour, the matrix and the
// current colour and texture coordinate left as they were; the pixels those segments fill, the
// same as each glyph's loops drawn on their own; and the laid-out strings the font keeps.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gl_window.h"
#include "text_feedback.h"

namespace {
const char* const dejavu_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string game_font_path = std::string(PITFLING_DATA_DIR) + "/fonts/Skir.ttf";

// The paths hold slashes, which GoogleTest does not accept in test names. Every path but the game
// font's is called dejavu, so a third font would need its own name here to stay unique.
std::string font_name(const ::testing::TestParamInfo<std::string>& param) {
    return param.param == game_font_path ? "game_font" : "dejavu";
}

// Text space maps to the window as (origin + scale * x, origin + scale * y), y up.
constexpr double origin_x = 20.0, origin_y = 200.0, scale = 20.0;

// The move comes before the scaling, so the origin is not scaled: text position (1, 0) lands at
// window (40, 200).
void set_text_space() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(origin_x, origin_y, 0);
    glScaled(scale, scale, scale);
}

class TextDrawing : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_gl_window());
        ASSERT_EQ(f.load(GetParam().c_str()), 0) << GetParam();
        set_text_space();
    }
    font f;
};

// The whole text is drawn once and compared with its glyphs placed one by one. In "5:00" the first
// 0 is expected at 20 + 20 times the width of "5:". Spaces add no segments but shift what follows,
// which "a  b" checks.
TEST_P(TextDrawing, EachGlyphStandsWhereMeasureOfTheTextBeforeItSays) {
    for (const char* text : {"Go forth, Malvorn Jr.!", "5:00", "MAX JUGGLE: 12", "a  b"}) {
        const std::string s = text;
        std::vector<window_segment> expected;
        for (size_t k = 0; k < s.size(); ++k) {
            const double x = f.measure(s.substr(0, k).c_str());
            const auto one = expected_text_segments(f, s.substr(k, 1).c_str(), origin_x + scale * x,
                                                    origin_y, scale, scale);
            expected.insert(expected.end(), one.begin(), one.end());
        }
        // Without this, a font without outlines would pass by comparing nothing with nothing.
        ASSERT_FALSE(expected.empty());
        const auto drawn = record_feedback([&] { f.draw(text); });
        EXPECT_EQ(compare_segments(drawn, expected), "") << text;
    }
}

TEST_P(TextDrawing, LinesTakeTheCallersColourAndTheMatrixIsLeftAsItWas) {
    GLdouble before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    glColor4d(0.25, 0.5, 0.75, 1.0);
    glMatrixMode(GL_PROJECTION);  // draw works on the model-view matrix whatever the mode
    const auto drawn = record_feedback([&] { f.draw("CLICK"); });

    ASSERT_FALSE(drawn.empty());
    for (const fed_primitive& p : drawn) {
        ASSERT_FALSE(p.polygon);
        EXPECT_NEAR(p.vertices[0].r, 0.25, 1e-3);
        EXPECT_NEAR(p.vertices[0].g, 0.5, 1e-3);
        EXPECT_NEAR(p.vertices[0].b, 0.75, 1e-3);
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // The caller's matrix mode is not restored: draw leaves the model-view mode behind, so a
    // caller working on another matrix must select it again.
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    // Compared exactly, so even rounding left over from undoing the moves would fail.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextDrawing, EmptyNullAndBlankTextsDrawNothing) {
    GLdouble before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    // The cast gives all three entries one type; a bare nullptr would keep the list's type from
    // being deduced.
    for (const char* text : {"", "    ", static_cast<const char*>(nullptr)}) {
        // Set anew for each text, so the check below shows that draw selects the model-view mode
        // even when it draws nothing.
        glMatrixMode(GL_TEXTURE);
        EXPECT_TRUE(record_feedback([&] { f.draw(text); }).empty());
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

TEST_P(TextDrawing, DrawGlyphDrawsOneGlyphAtTheOriginAndHandsItBack) {
    const auto drawn = record_feedback([&] {
        const glyph* shown = f.draw_glyph('8');
        // Compares pointers: draw_glyph must return the same glyph object that glyph_for gives.
        EXPECT_EQ(shown, f.glyph_for('8'));
    });
    EXPECT_EQ(
        compare_segments(drawn, expected_text_segments(f, "8", origin_x, origin_y, scale, scale)),
        "");
}

TEST_P(TextDrawing, ABytePast127DrawsTheGlyphOfItsCode) {
    // The byte e9 is code 233, but -23 where char is signed, so it must be made unsigned before it
    // can select a glyph.
    const char text[] = "\xe9t\xe9";
    const auto drawn = record_feedback([&] { f.draw(text); });
    EXPECT_EQ(
        compare_segments(drawn, expected_text_segments(f, text, origin_x, origin_y, scale, scale)),
        "");
}

TEST_P(TextDrawing, ColourAndTextureCoordinatesStayCurrentForTheDrawsAfterIt) {
    glColor4ub(10, 200, 30, 128);
    glTexCoord4d(0.25, 0.75, 0.5, 1.0);
    glNormal3d(0.0, 0.6, 0.8);
    f.draw("SCORE: 4850");
    GLfloat colour[4], texcoord[4], normal[3];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texcoord);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_NEAR(colour[0], 10 / 255.0, 1e-6);
    EXPECT_NEAR(colour[1], 200 / 255.0, 1e-6);
    EXPECT_NEAR(colour[2], 30 / 255.0, 1e-6);
    EXPECT_NEAR(colour[3], 128 / 255.0, 1e-6);
    EXPECT_EQ(texcoord[0], 0.25f);
    EXPECT_EQ(texcoord[1], 0.75f);
    EXPECT_EQ(texcoord[2], 0.5f);
    EXPECT_EQ(texcoord[3], 1.0f);
    EXPECT_EQ(normal[1], 0.6f);
    EXPECT_EQ(normal[2], 0.8f);
    // Nor are client arrays left on for the immediate-mode drawing after it.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The pixels of a picture: a string's segments must fill exactly what line loops filled when
// each glyph was drawn on its own under a translation of the model-view matrix.
std::vector<std::uint8_t> pixels_drawn(const std::function<void()>& draw) {
    glViewport(0, 0, 640, 480);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glColor3ub(255, 255, 255);
    draw();
    std::vector<std::uint8_t> shown(640 * 480 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    return shown;
}

void draw_as_loops(font& f, const char* text) {
    glPushMatrix();
    double step = 0.0;
    for (const char* c = text; *c; ++c) {
        glTranslated(step, 0.0, 0.0);
        const glyph* shown = f.glyph_for(static_cast<unsigned char>(*c));
        for (const contour& loop : shown->contours) {
            glBegin(GL_LINE_LOOP);
            for (const outline_point& p : loop) glVertex2d(p.x / 1100.0f, p.y / 1100.0f);
            glEnd();
        }
        step = shown->advance_x / 1100.0f;
    }
    glPopMatrix();
}

// Where the game draws text: the intro's lines and prompt (y up), the HUD's texts and the end
// screen (y down, centred), and a popup's size; with one line width and another.
struct text_place {
    double x, y, scale_x, scale_y;
    float line_width;
    const char* text;
};
constexpr text_place text_places[] = {
    {10, 455, 12, 12, 1, "How many can you bring to justice in that time?"},
    {10, 30.3125, 12, 12, 1, "The farther you pull it, the further they fly!"},
    {500, 30, 20, 20, 1, "CLICK"},
    {182.25, 50, 20, -20, 1, "12345"},
    {20, 430, 20, -20, 1, "0:45"},
    {57.5, 110, 10, -10, 1, "Looks like someone needs a Promotion"},
    {200, 240, 5, 5, 1, "JUGGLE X3 +600"},
    {30, 240, 20, 20, 3, "MAX JUGGLE: 7"},
};

// The pixels drawn in the place's text space, and how many of the first picture's lit pixels
// the second does not match.
std::vector<std::uint8_t> drawn_at(const text_place& at, const std::function<void()>& draw) {
    return pixels_drawn([&] {
        glLineWidth(at.line_width);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 640, 0, 480, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(at.x, at.y, 0);
        glScaled(at.scale_x, at.scale_y, 1);
        draw();
        glLineWidth(1);
    });
}

struct pixel_count {
    long lit = 0, differing = 0;
};
pixel_count compare_pixels(const std::vector<std::uint8_t>& want,
                           const std::vector<std::uint8_t>& got) {
    pixel_count n;
    for (size_t i = 0; i < want.size(); i += 4) {
        n.lit += want[i] != 0;
        n.differing += want[i] != got[i];
    }
    return n;
}

TEST_P(TextDrawing, EachGlyphsSegmentsFillExactlyThePixelsOfItsLineLoops) {
    // Each segment leaves out its last pixel, as it did within a loop, so a glyph drawn alone at
    // the same place fills the same pixels.
    for (const text_place& at : text_places) {
        const auto glyph_by_glyph = [&](bool as_loops) {
            return drawn_at(at, [&] {
                for (const char* c = at.text; *c; ++c) {
                    glTranslated(0.6875, 0, 0);
                    if (as_loops) {
                        draw_as_loops(f, std::string(1, *c).c_str());
                    } else {
                        f.draw_glyph(static_cast<unsigned char>(*c));
                    }
                }
            });
        };
        const pixel_count n = compare_pixels(glyph_by_glyph(true), glyph_by_glyph(false));
        EXPECT_GT(n.lit, 50) << at.text;
        EXPECT_EQ(n.differing, 0) << at.text << ", of " << n.lit << " pixels lit";
    }
}

TEST_P(TextDrawing, AStringFillsThePixelsItsGlyphsLoopsFilledButARoundingsWorth) {
    // Each glyph once stood under a translation that the model-view matrix summed in floats; now
    // the sum is the font's. Where a point lands within a float's rounding of a pixel's edge, a
    // pixel may move: a pixel or two of a line, where a wrong advance or a missing segment would
    // move dozens. (The golden pictures of the game's own texts stay exact.)
    for (const text_place& at : text_places) {
        const pixel_count n = compare_pixels(drawn_at(at, [&] { draw_as_loops(f, at.text); }),
                                             drawn_at(at, [&] { f.draw(at.text); }));
        EXPECT_GT(n.lit, 50) << at.text;
        EXPECT_LE(n.differing, 2) << at.text << ", of " << n.lit << " pixels lit";
    }
}

// The font's batch holds what the strings' segments index.
size_t laid_out_vertices(const font& f) {
    return f.strings.vertices.size();
}

TEST_P(TextDrawing, AStringIsLaidOutOnceAndDrawnFromTheBatchAgain) {
    const auto first = record_feedback([&] { f.draw("0:45"); });
    const size_t kept = laid_out_vertices(f);
    ASSERT_GT(kept, 0u);
    const auto again = record_feedback([&] { f.draw("0:45"); });
    EXPECT_EQ(laid_out_vertices(f), kept);
    EXPECT_EQ(compare_segments(again,
                               expected_text_segments(f, "0:45", origin_x, origin_y, scale, scale)),
              "");
    // Another string comes after it in the batch, and the first still draws from where it was.
    f.draw("0:44");
    EXPECT_GT(laid_out_vertices(f), kept);
    EXPECT_EQ(compare_segments(record_feedback([&] { f.draw("0:45"); }),
                               expected_text_segments(f, "0:45", origin_x, origin_y, scale, scale)),
              "");
}

TEST_P(TextDrawing, AScoreClimbingForeverLeavesNoTrailInTheBatch) {
    // Every frame a new score beside the same clock, as the score climbs: the strings no longer
    // drawn are dropped from the batch, and what is drawn after that is right.
    size_t largest = 0;
    for (int score = 0; score < 40000; score += 25) {
        f.draw(std::to_string(score).c_str());
        f.draw("0:45");
        largest = std::max(largest, laid_out_vertices(f));
    }
    EXPECT_LE(largest, 16384u);
    EXPECT_LT(f.laid_out.size(), 100u);
    for (const char* text : {"39975", "0:45", "12345", "Great work, son!"}) {
        EXPECT_EQ(
            compare_segments(record_feedback([&] { f.draw(text); }),
                             expected_text_segments(f, text, origin_x, origin_y, scale, scale)),
            "")
            << text;
    }
}

TEST_P(TextDrawing, ManyStringsInUseAtOnceStayLaidOut) {
    // Eighteen long lines and a prompt, as the intro shows, are more than the batch holds at
    // first: they are all kept, and frame after frame nothing is laid out again.
    std::vector<std::string> lines;
    for (int k = 0; k < 18; ++k) {
        lines.push_back("Go forth, Malvorn Jr.! " + std::to_string(k));
    }
    const auto intro_frame = [&] {
        for (const std::string& line : lines) f.draw(line.c_str());
        f.draw("CLICK");
    };
    intro_frame();
    const size_t kept = laid_out_vertices(f);
    ASSERT_GT(kept, 4096u);
    // Where each line's segments lie: a line laid out again would move.
    std::vector<size_t> placed;
    for (const std::string& line : lines) {
        placed.push_back(f.laid_out.at(std::u32string(line.begin(), line.end())).first_index);
    }
    for (int frame = 0; frame < 5; ++frame) {
        f.draw(std::to_string(frame).c_str());  // and now and then another string
        intro_frame();
    }
    for (const std::string& line : lines) {
        const char* text = line.c_str();
        EXPECT_EQ(
            compare_segments(record_feedback([&] { f.draw(text); }),
                             expected_text_segments(f, text, origin_x, origin_y, scale, scale)),
            "")
            << text;
    }
    EXPECT_LE(laid_out_vertices(f), kept + 1000);
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(f.laid_out.at(std::u32string(lines[k].begin(), lines[k].end())).first_index,
                  placed[k])
            << lines[k];
    }
}

INSTANTIATE_TEST_SUITE_P(GameAndDejaVu, TextDrawing,
                         ::testing::Values(game_font_path, std::string(dejavu_path)), font_name);

TEST(TextOfAnotherFace, ALoadForgetsTheStringsOfTheFaceBefore) {
    ASSERT_TRUE(open_gl_window());
    font f;
    ASSERT_EQ(f.load(dejavu_path), 0);
    set_text_space();
    f.draw("5:00");
    ASSERT_EQ(f.load(game_font_path.c_str()), 0);
    EXPECT_EQ(compare_segments(record_feedback([&] { f.draw("5:00"); }),
                               expected_text_segments(f, "5:00", origin_x, origin_y, scale, scale)),
              "");
}

TEST(TextWithoutFont, AFontThatFailedToLoadDrawsNothing) {
    ASSERT_TRUE(open_gl_window());
    font missing;
    ASSERT_NE(missing.load("/nonexistent/fonts/Skir.ttf"), 0);
    set_text_space();
    EXPECT_TRUE(record_feedback([&] { missing.draw("Great work, son!"); }).empty());
    EXPECT_EQ(missing.measure("Great work, son!"), 0.0);
}
}  // namespace
