// The shipped font through the game's font code: it has a real outline for every character the
// game ever draws (the intro, the HUD, the end screen, the room.popups), every text fits inside the
// 640-pixel window at the scale it is drawn, the intro's lines, 25 pixels apart, do not
// overlap, and they stay light enough to draw every frame.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "shell/intro.h"

namespace {

constexpr double window_px = 640.0;
constexpr double text_unit = 1100.0;

std::string formatted(const char* format, int a, int b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A text as the game draws it: its scale in window pixels per text unit and the room it has.
struct placed_text {
    std::string text;
    double scale;
    double left;   // where it starts, for left-aligned text
    bool centred;  // centred on the window's middle
};

std::vector<placed_text> game_texts() {
    std::vector<placed_text> texts;
    for (int i = 0; intro_lines[i]; ++i) texts.push_back({intro_lines[i], 12, 10, false});
    texts.push_back({"CLICK", 20, 500, false});
    texts.push_back({"Great work, son!", 20, 0, true});
    texts.push_back({"Looks like someone needs a Promotion", 10, 0, true});
    // The board's lines; its own sentences come cut to fit (sending/board_answer.h).
    texts.push_back({"SENDING TO THE BOARD", 10, 0, true});
    texts.push_back({"THE BOARD COULD NOT BE REACHED", 10, 0, true});
    texts.push_back({"THE BOARD'S ANSWER COULD NOT BE READ", 10, 0, true});
    texts.push_back({"BOARD: 1013TH PLACE", 10, 0, true});
    for (int value : {0, 99999, INT_MAX, INT_MIN}) {
        texts.push_back({formatted("SCORE: %i", value), 20, 0, true});
        texts.push_back({formatted("MAX JUGGLE: %i", value), 20, 0, true});
        texts.push_back({formatted("%i", value), 20, 0, true});  // the HUD's room.score
    }
    for (int seconds : {300, 299, 61, 60, 10, 1}) {
        texts.push_back({formatted("%01i:%02i", seconds / 60, seconds % 60), 20, 20, false});
    }
    return texts;
}

// The room.popups are drawn in the room, not fitted to the window; their characters must exist.
std::vector<std::string> popup_texts() {
    return {formatted("BLOWN AWAY +%i", 300), formatted("JUGGLE X%i +%i", 12, 2400),
            formatted("FACEPLANT +%i", 100), formatted("IMPALED +%i", 50), "0123456789-"};
}

class ShippedFont : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(f.load((std::string(PITFLING_DATA_DIR) + "/fonts/Skir.ttf").c_str()), 0);
        ASSERT_NE(f.face, nullptr);
    }
    font f;
};

TEST_F(ShippedFont, HasAnOutlineForEveryCharacterTheGameDraws) {
    std::string all;
    for (const placed_text& t : game_texts()) all += t.text;
    for (const std::string& t : popup_texts()) all += t;
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    ASSERT_GT(all.size(), 40u);
    for (char c : all) {
        const unsigned code = static_cast<unsigned char>(c);
        EXPECT_NE(FT_Get_Char_Index(f.face, code), 0u) << "no glyph for '" << c << "'";
        const glyph* g = f.glyph_for(code);
        EXPECT_GT(g->advance_x, 0.0) << "'" << c << "'";
        if (c != ' ') {
            EXPECT_FALSE(g->contours.empty()) << "'" << c << "' draws nothing";
        }
    }
}

TEST_F(ShippedFont, EveryPrintableAsciiCharacterIsThereWithAnEmOf2048) {
    EXPECT_EQ(f.face->units_per_EM, 2048);
    EXPECT_TRUE(FT_IS_SFNT(f.face)) << "a TrueType font";
    for (unsigned code = 32; code < 127; ++code) {
        EXPECT_NE(FT_Get_Char_Index(f.face, code), 0u) << "code " << code;
        if (code != ' ') {
            EXPECT_FALSE(f.glyph_for(code)->contours.empty()) << "code " << code;
        }
    }
}

TEST_F(ShippedFont, EveryTextOfTheGameFitsInsideTheWindowAtItsScale) {
    for (const placed_text& t : game_texts()) {
        const double width = t.scale * f.measure(t.text.c_str());
        EXPECT_GT(width, 0.0) << t.text;
        if (t.centred) {
            EXPECT_LE(width, window_px) << '"' << t.text << "\" at scale " << t.scale;
        } else {
            EXPECT_LE(t.left + width, window_px) << '"' << t.text << "\" at scale " << t.scale;
        }
    }
}

TEST_F(ShippedFont, TheIntroLinesTwentyFivePixelsApartDoNotTouch) {
    double top = -1e9, bottom = 1e9;
    for (int i = 0; intro_lines[i]; ++i) {
        for (const char* c = intro_lines[i]; *c; ++c) {
            for (const contour& k : f.glyph_for(static_cast<unsigned char>(*c))->contours) {
                for (const outline_point& p : k) {
                    top = std::max(top, p.y);
                    bottom = std::min(bottom, p.y);
                }
            }
        }
    }
    const double line_px = 12 * (top - bottom) / text_unit;
    EXPECT_LT(line_px, 25.0) << "the intro's lines would run into each other";
    EXPECT_GT(12 * top / text_unit, 12.0) << "capitals under 12 pixels are hard to read";
}

// Every outline point is one vertex call each frame, and the intro shows all its lines at once on
// whatever GL the player has, software ones included.
TEST_F(ShippedFont, TheIntroLinesStayWithinTheirPointBudget) {
    constexpr size_t intro_point_budget = 20000;
    size_t points = 0;
    for (int i = 0; intro_lines[i]; ++i) {
        for (const char* c = intro_lines[i]; *c; ++c) {
            for (const contour& k : f.glyph_for(static_cast<unsigned char>(*c))->contours) {
                points += k.size();
            }
        }
    }
    EXPECT_GT(points, 0u);
    EXPECT_LE(points, intro_point_budget) << "the intro's lines are too heavy to draw every frame";
}

}  // namespace
