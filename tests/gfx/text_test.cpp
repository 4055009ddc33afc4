// Drawing text on a real GL context, read back through feedback mode: each glyph at the width of
// the text before it, line loops in the caller's colour, the matrix left as it was.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "gfx/font.h"
#include "gl_window.h"
#include "text_feedback.h"

namespace {
const char* const dejavu_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string game_font_path = std::string(PITFLING_DATA_DIR) + "/fonts/Skir.ttf";

std::string font_name(const ::testing::TestParamInfo<std::string>& param) {
    return param.param == game_font_path ? "game_font" : "dejavu";
}

// Text space maps to the window as (origin + scale * x, origin + scale * y), y up.
constexpr double origin_x = 20.0, origin_y = 200.0, scale = 20.0;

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
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(TextDrawing, EmptyNullAndBlankTextsDrawNothing) {
    GLdouble before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    for (const char* text : {"", "    ", static_cast<const char*>(nullptr)}) {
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
        EXPECT_EQ(shown, f.glyph_for('8'));
    });
    EXPECT_EQ(
        compare_segments(drawn, expected_text_segments(f, "8", origin_x, origin_y, scale, scale)),
        "");
}

TEST_P(TextDrawing, ABytePast127DrawsTheGlyphOfItsCode) {
    const char text[] = "\xe9t\xe9";
    const auto drawn = record_feedback([&] { f.draw(text); });
    EXPECT_EQ(
        compare_segments(drawn, expected_text_segments(f, text, origin_x, origin_y, scale, scale)),
        "");
}

INSTANTIATE_TEST_SUITE_P(GameAndDejaVu, TextDrawing,
                         ::testing::Values(game_font_path, std::string(dejavu_path)), font_name);

TEST(TextWithoutFont, AFontThatFailedToLoadDrawsNothing) {
    ASSERT_TRUE(open_gl_window());
    font missing;
    ASSERT_NE(missing.load("/nonexistent/fonts/Skir.ttf"), 0);
    set_text_space();
    EXPECT_TRUE(record_feedback([&] { missing.draw("Great work, son!"); }).empty());
    EXPECT_EQ(missing.measure("Great work, son!"), 0.0);
}
}  // namespace
