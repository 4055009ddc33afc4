// Building glyphs from real TrueType files (the game's own font and Debian's DejaVu Sans): the
// outline operations, curve evaluation, the glyph cache, and fonts that fail to load.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/font.h"

namespace {
const char* const dejavu_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string game_font_path = std::string(PITFLING_DATA_DIR) + "/fonts/Skir.ttf";

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
// must differ, so the paths themselves cannot serve.
std::string font_name(const ::testing::TestParamInfo<std::string>& param) {
    return param.param == game_font_path ? "game_font" : "dejavu";
}

// A file that cannot be opened gives an empty vector instead of an error, so callers check the
// size, or that the font loads, before they slice the bytes.
std::vector<char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the bytes are on disk before the caller opens the path. A second
// call with the same name overwrites the first file.
std::string write_temp_file(const std::string& name, const std::vector<char>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void expect_point(const outline_point& got, double x, double y, const std::string& where) {
    EXPECT_NEAR(got.x, x, 1e-9) << where;
    EXPECT_NEAR(got.y, y, 1e-9) << where;
}

// ---- curve evaluation ------------------------------------------------------------------------
struct bezier_case {
    const char* name;
    std::vector<outline_point> points;
    double t;
    outline_point expected;
};

TEST(BezierPoint, FollowsDeCasteljauFromNoPointsToACubic) {
    // The conic at a quarter weighs its points 9/16, 6/16 and 1/16: x = 1.5 + 0.5 = 2, y = 3. The
    // last cubic weighs them 27, 27, 9 and 1 over 64, so a control polygon 64 units wide gives
    // whole numbers: x = 9 + 1 = 10, y = 27 + 9 = 36.
    const bezier_case cases[] = {
        {"no points", {}, 0.5, {0, 0}},
        {"one point", {{3, -4}}, 0.7, {3, -4}},
        {"two points at the middle", {{0, 0}, {10, -6}}, 0.5, {5, -3}},
        {"two points at the start", {{1, 2}, {10, -6}}, 0.0, {1, 2}},
        {"two points at the end", {{1, 2}, {10, -6}}, 1.0, {10, -6}},
        // (1-t)^2 p0 + 2t(1-t) p1 + t^2 p2
        {"a conic at a quarter", {{0, 0}, {4, 8}, {8, 0}}, 0.25, {2, 3}},
        {"a conic at the middle", {{0, 0}, {2, 4}, {4, 0}}, 0.5, {2, 2}},
        // (p0 + 3 p1 + 3 p2 + p3) / 8
        {"a cubic at the middle", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 0.5, {2, 3}},
        {"a cubic at a quarter", {{0, 0}, {0, 64}, {64, 64}, {64, 0}}, 0.25, {10, 36}},
    };
    for (const bezier_case& c : cases) {
        expect_point(bezier_point(c.points, c.t), c.expected.x, c.expected.y, c.name);
    }
}

// ---- outline operations ----------------------------------------------------------------------
struct outline_script {
    const char* name;
    // A plain function pointer, so the scripts' lambdas can capture nothing and work only on the
    // glyph they are given.
    void (*run)(glyph&);
    // The contours after the final close_contour. An empty inner list stands for a contour that is
    // kept without points.
    std::vector<contour> expected;
};

TEST(GlyphOutline, SegmentsBecomePointsAndMovesStartNewContours) {
    const outline_script scripts[] = {
        {"a line opens a contour at the pen",
         [](glyph& g) {
             // The move adds no point by itself. The first segment puts the pen's position in
             // front of its own points, which is how (1, 2) gets in.
             g.move_to(1, 2);
             g.line_to(3, 4);
             g.line_to(5, 6);
             g.close_contour();
         },
         {{{1, 2}, {3, 4}, {5, 6}}}},
        {"a line before any move starts from the origin",
         [](glyph& g) { g.line_to(3, 4); },  // close_contour is run below
         {{{0, 0}, {3, 4}}}},
        {"a conic adds its start once more, its middle and its end",
         [](glyph& g) {
             g.move_to(0, 0);
             // (0, 0) appears twice: once because the segment opens the first contour at the pen,
             // once as the curve's own start. The middle is ((0 + 2*2 + 4) / 4, (2*4) / 4) = (2,
             // 2).
             g.conic_to(2, 4, 4, 0);
         },
         {{{0, 0}, {0, 0}, {2, 2}, {4, 0}}}},
        {"a cubic likewise",
         [](glyph& g) {
             g.move_to(0, 0);
             // The middle is ((3*4 + 4) / 8, (3*4 + 3*4) / 8) = (2, 3).
             g.cubic_to(0, 4, 4, 4, 4, 0);
         },
         {{{0, 0}, {0, 0}, {2, 3}, {4, 0}}}},
        {"the pen follows a curve's end",
         [](glyph& g) {
             g.move_to(0, 0);
             g.conic_to(2, 4, 4, 0);
             g.line_to(4, -4);
             // Starts at (4, -4), where the line left the pen, so the middle is ((4 + 0 - 4) / 4,
             // (-4 - 16 - 4) / 4) = (0, -6). A pen left anywhere else would shift both the start
             // and the middle.
             g.conic_to(0, -8, -4, -4);
         },
         {{{0, 0}, {0, 0}, {2, 2}, {4, 0}, {4, -4}, {4, -4}, {0, -6}, {-4, -4}}}},
        {"a later contour starts with the first point its first segment adds",
         [](glyph& g) {
             g.move_to(0, 0);
             g.line_to(1, 0);
             g.line_to(0, 0);
             // From the second contour on, the move's position is not added: this contour begins
             // with (6, 5), the end of its first line, and (5, 5) comes in only through the line
             // back to it.
             g.move_to(5, 5);
             g.line_to(6, 5);
             g.line_to(5, 5);
             g.move_to(9, 9);
             // A curve brings its own start, so this contour does begin at the move's (9, 9), and
             // only once.
             g.conic_to(10, 10, 11, 9);
         },
         {{{0, 0}, {1, 0}, {0, 0}}, {{6, 5}, {5, 5}}, {{9, 9}, {10, 9.5}, {11, 9}}}},
        {"two moves in a row keep an empty contour",
         [](glyph& g) {
             g.move_to(0, 0);
             g.line_to(1, 1);
             // A move after the first contour closes that one and opens the next at once, so the
             // move that follows closes a contour with no points in it.
             g.move_to(2, 2);
             g.move_to(3, 3);
             g.line_to(4, 4);
         },
         {{{0, 0}, {1, 1}}, {}, {{4, 4}}}},
        {"closing with nothing open adds nothing",
         [](glyph& g) {
             g.close_contour();
             // Before the first contour a move only places the pen, so the close after it still
             // finds nothing to add.
             g.move_to(7, 7);
             g.close_contour();
         },
         {}},
    };
    for (const outline_script& script : scripts) {
        glyph g;
        script.run(g);
        // Runs for each script. Those that end with a close of their own also show that closing
        // twice adds nothing.
        g.close_contour();
        EXPECT_FALSE(g.open_contour) << script.name;
        // The size checks are ASSERTs because the loops below index the built contours by the
        // expected sizes.
        ASSERT_EQ(g.contours.size(), script.expected.size()) << script.name;
        for (size_t c = 0; c < script.expected.size(); ++c) {
            ASSERT_EQ(g.contours[c].size(), script.expected[c].size())
                << script.name << ", contour " << c;
            for (size_t p = 0; p < script.expected[c].size(); ++p) {
                expect_point(g.contours[c][p], script.expected[c][p].x, script.expected[c][p].y,
                             std::string(script.name) + ", contour " + std::to_string(c) +
                                 ", point " + std::to_string(p));
            }
        }
    }
}

// ---- glyphs from real fonts --------------------------------------------------------------------
// The outline of a glyph as FreeType hands it over, recorded independently of the font's own
// walker: the contour each segment belongs to, its kind and its control polygon.
struct recorded_segment {
    int contour = 0;
    std::vector<outline_point> polygon;  // start, controls, end
};
struct recording {
    std::vector<recorded_segment> segments;
    outline_point pen;
    // Only the first contour's move is kept, since the built glyph holds a move's position as a
    // point of its own only there.
    outline_point first_move;
    // Starts at -1 so that the first move makes it 0; after the walk the number of contours is
    // contour + 1.
    int contour = -1;
};

// FreeType hands its callbacks the untyped pointer given to FT_Outline_Decompose, which here is
// the recording itself.
recording& rec(void* user) {
    return *static_cast<recording*>(user);
}
// With a shift of 16, as the font asks for, the implied on-curve points between two controls
// come over exactly; without it FreeType rounds them to whole font units.
outline_point at(const FT_Vector* v) {
    // Undoes the shift of 16. Between controls at 3 and 4 the implied point arrives as (196608 +
    // 262144) / 2 = 229376, which gives 3.5 and not a rounded unit.
    return {static_cast<double>(v->x) / 65536.0, static_cast<double>(v->y) / 65536.0};
}
void add_segment(void* user, std::vector<outline_point> polygon) {
    recording& r = rec(user);
    r.segments.push_back({r.contour, polygon});
    // The pen moves last: the callbacks have already put its old position at the front of the
    // polygon, and the next segment starts from the new one.
    r.pen = polygon.back();
}

recording record_outline(FT_Face face, unsigned code) {
    recording r;
    // This replaces what the face's glyph slot holds, and the font under test shares that face.
    // The check is an EXPECT because an ASSERT cannot return from a function that has a result.
    EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE), 0);
    // The order is fixed by FreeType: move, line, conic, cubic, then shift and delta. A callback
    // that returns anything but 0 would stop the walk early.
    FT_Outline_Funcs funcs = {
        [](const FT_Vector* to, void* user) {
            recording& self = rec(user);
            if (++self.contour == 0) self.first_move = at(to);
            self.pen = at(to);
            return 0;
        },
        [](const FT_Vector* to, void* user) {
            add_segment(user, {rec(user).pen, at(to)});
            return 0;
        },
        [](const FT_Vector* c, const FT_Vector* to, void* user) {
            add_segment(user, {rec(user).pen, at(c), at(to)});
            return 0;
        },
        [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
            add_segment(user, {rec(user).pen, at(c1), at(c2), at(to)});
            return 0;
        },
        16,
        0};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &r);
    return r;
}

// The curve's point at t = 0.5 from its Bernstein form, not by de Casteljau.
outline_point middle_of(const std::vector<outline_point>& p) {
    // Three points are a conic and the rest is taken as a cubic, so a line's two points must not
    // come here: p[2] and p[3] would be read past the end.
    if (p.size() == 3) {
        return {(p[0].x + 2 * p[1].x + p[2].x) / 4, (p[0].y + 2 * p[1].y + p[2].y) / 4};
    }
    return {(p[0].x + 3 * p[1].x + 3 * p[2].x + p[3].x) / 8,
            (p[0].y + 3 * p[1].y + 3 * p[2].y + p[3].y) / 8};
}

// With FT_LOAD_NO_SCALE the advance comes in whole font units and not in 16.16 fixed point, so it
// needs no division and can be compared exactly.
double advance_of(FT_Face face, unsigned code) {
    FT_Fixed advance = 0;
    EXPECT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE, &advance), 0);
    return static_cast<double>(advance);
}

class FontFile : public ::testing::TestWithParam<std::string> {
protected:
    // A failed ASSERT here keeps the test's body from running, so the tests can use f.face without
    // checking it.
    void SetUp() override { ASSERT_EQ(f.load(GetParam().c_str()), 0) << GetParam(); }
    font f;
};

TEST_P(FontFile, LoadingLeavesAnEmptyCacheOfOneEntryPerByte) {
    ASSERT_EQ(f.glyph_cache.size(), 256u);
    for (const auto& entry : f.glyph_cache) EXPECT_EQ(entry, nullptr);
    ASSERT_NE(f.face, nullptr);
}

TEST_P(FontFile, TheSpaceHasNoOutlineButItsAdvance) {
    const glyph* space = f.glyph_for(' ');
    EXPECT_TRUE(space->contours.empty());
    EXPECT_GT(space->advance_x, 0.0);
    EXPECT_EQ(space->advance_x, advance_of(f.face, ' '));
    EXPECT_EQ(space->advance_y, 0.0);
}

TEST_P(FontFile, EachLineAddsOnePointAndEachCurveThreeStartingAtItsStart) {
    for (const char* c = "O8ag%&@Qe5:!GJ"; *c; ++c) {
        // Goes through unsigned char so that a byte above 127 could not turn into a huge code.
        const unsigned code = static_cast<unsigned char>(*c);
        const glyph* built = f.glyph_for(code);
        const recording outline = record_outline(f.face, code);
        const std::string where = std::string("glyph '") + *c + "'";
        ASSERT_FALSE(outline.segments.empty()) << where;
        EXPECT_EQ(built->advance_x, advance_of(f.face, code)) << where;
        ASSERT_EQ(static_cast<int>(built->contours.size()), outline.contour + 1) << where;

        // Walk the built contours along the recorded segments.
        std::vector<size_t> next(built->contours.size(), 0);
        auto expect_next = [&](int k, const outline_point& p, const std::string& what) {
            // An ASSERT inside the lambda leaves only the lambda; the walk goes on and reports the
            // later mismatches too.
            ASSERT_LT(next[k], built->contours[k].size()) << where << ": " << what;
            expect_point(built->contours[k][next[k]++], p.x, p.y, where + ": " + what);
        };
        expect_next(0, outline.first_move, "the first contour starts at the move");
        int curves = 0;
        for (const recorded_segment& s : outline.segments) {
            if (s.polygon.size() == 2) {
                expect_next(s.contour, s.polygon[1], "a line adds its end");
            } else {
                ++curves;
                expect_next(s.contour, s.polygon.front(), "a curve adds its start");
                expect_next(s.contour, middle_of(s.polygon), "then its middle");
                expect_next(s.contour, s.polygon.back(), "then its end");
            }
        }
        // Finds points left over. If the first contour were one line and one curve, it would have
        // to hold exactly 1 + 1 + 3 = 5 points.
        for (size_t k = 0; k < next.size(); ++k) {
            EXPECT_EQ(next[k], built->contours[k].size()) << where << ": contour " << k;
        }
        // Keeps the curve branch above from passing without having run.
        if (*c == 'O') {
            EXPECT_GT(curves, 0) << "a round letter has curves";
        }
    }
}

TEST_P(FontFile, TheCacheHandsBackTheSameGlyphWithoutAskingFreeTypeAgain) {
    const glyph* first = f.glyph_for('A');
    // Puts another glyph into FreeType's slot, so that loading 'A' a second time would show there.
    f.glyph_for('B');
    // FreeType's glyph slot holds whatever glyph it loaded last.
    const FT_UInt b_index = FT_Get_Char_Index(f.face, 'B');
    ASSERT_EQ(f.face->glyph->glyph_index, b_index);

    EXPECT_EQ(f.glyph_for('A'), first);
    EXPECT_EQ(f.glyph_for('A'), f.glyph_cache['A'].get());
    EXPECT_EQ(f.face->glyph->glyph_index, b_index) << "a cached glyph was loaded again";

    // The counter-check: a code not yet cached does change the slot, so the unchanged slot above
    // means something.
    f.glyph_for('C');
    EXPECT_EQ(f.face->glyph->glyph_index, FT_Get_Char_Index(f.face, 'C'));
}

TEST_P(FontFile, ALargeCodeGrowsTheCacheToTheCodePlusAHundred) {
    const glyph* a = f.glyph_for('A');
    const struct {
        // The steps share one cache, so their order matters: 256 grows it to 356 entries, 355 is
        // then the last index that fits, and 356 is the first to grow it again, to 456.
        unsigned code;
        size_t size_after;
    } steps[] = {{255, 256}, {256, 356},   {355, 356},
                 {356, 456}, {1000, 1100}, {0x263A, 0x263A + 100}};
    for (const auto& step : steps) {
        const glyph* g = f.glyph_for(step.code);
        EXPECT_EQ(f.glyph_cache.size(), step.size_after) << "code " << step.code;
        EXPECT_EQ(f.glyph_cache[step.code].get(), g) << "code " << step.code;
    }
    // The same address as before, so pointers handed out earlier stay usable when the cache grows.
    EXPECT_EQ(f.glyph_for('A'), a) << "growing keeps what was built";
}

TEST_P(FontFile, CodesBeyondUnicodeAreEmptyAndLeaveTheCacheAlone) {
    // 0x10FFFF is the last Unicode code. The other two would wrap if a hundred were added in 32
    // bits: 0xFFFFFF9C + 100 is 0 and 0xFFFFFFFF + 100 is 99, sizes far too small for the code.
    for (unsigned code : {0x110000u, 0xFFFFFF9Cu, 0xFFFFFFFFu}) {
        const glyph* g = f.glyph_for(code);
        EXPECT_TRUE(g->contours.empty()) << code;
        EXPECT_EQ(g->advance_x, 0.0) << code;
        EXPECT_EQ(f.glyph_cache.size(), 256u) << code;
    }
}

TEST_P(FontFile, AGlyphFreeTypeCannotLoadIsEmpty) {
    // Without this outline in the slot, a loader that ignored FreeType's error could still look
    // right by copying an empty slot.
    f.glyph_for('O');  // leaves a full outline in FreeType's glyph slot
    const auto missing = f.load_glyph(static_cast<unsigned>(f.face->num_glyphs) + 10);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->contours.empty());
    EXPECT_EQ(missing->advance_x, 0.0);
    EXPECT_EQ(missing->advance_y, 0.0);
}

TEST_P(FontFile, BytesAbove127AreCharacterCodesNotNegativeIndexes) {
    const glyph* e_acute = f.glyph_for(0xE9);
    // As a signed char 0xE9 is -23, which would index in front of the cache; read as a byte it is
    // 233 and fits the first 256 entries.
    EXPECT_EQ(f.measure("\xe9\xe9"), 2 * e_acute->advance_x / 1100.0);
    EXPECT_EQ(f.glyph_cache[0xE9].get(), e_acute);
    EXPECT_EQ(f.glyph_cache.size(), 256u);
}

TEST_P(FontFile, WidthIsTheSumOfTheAdvancesInUnitsOf1100) {
    EXPECT_EQ(f.measure(nullptr), 0.0);
    EXPECT_EQ(f.measure(""), 0.0);
    const double space = f.glyph_for(' ')->advance_x;
    EXPECT_DOUBLE_EQ(f.measure("    "), 4 * space / 1100.0);
    const char* text = "SCORE: 1250";
    double sum = 0;
    for (const char* c = text; *c; ++c) sum += advance_of(f.face, static_cast<unsigned char>(*c));
    // The tolerance leaves room for dividing each advance before adding, which rounds differently
    // from dividing the sum once.
    EXPECT_NEAR(f.measure(text), sum / 1100.0, 1e-12);
}

TEST_P(FontFile, ALaterLoadStartsAFreshCacheAndAFailedOneChangesNothing) {
    const glyph* a = f.glyph_for('A');
    const FT_Face before = f.face;
    // The failed load must leave both the face and the built glyphs in place, so the old pointer
    // is still compared afterwards.
    EXPECT_NE(f.load("/nonexistent/font.ttf"), 0);
    EXPECT_EQ(f.face, before);
    EXPECT_EQ(f.glyph_for('A'), a);

    ASSERT_EQ(f.load(GetParam().c_str()), 0);
    ASSERT_EQ(f.glyph_cache.size(), 256u);
    // Compared with nullptr and not with the earlier pointer, whose glyph belonged to the cache
    // that this load replaced.
    EXPECT_EQ(f.glyph_cache['A'], nullptr);
    EXPECT_FALSE(f.glyph_for('A')->contours.empty());
}

INSTANTIATE_TEST_SUITE_P(GameAndDejaVu, FontFile,
                         ::testing::Values(game_font_path, std::string(dejavu_path)), font_name);

// ---- fonts that fail to load -------------------------------------------------------------------
// A font without a face measures 0, has only empty glyphs and keeps its cache empty.
void expect_silent(font& f, const std::string& what) {
    EXPECT_EQ(f.face, nullptr) << what;
    EXPECT_EQ(f.measure("Great work, son!"), 0.0) << what;
    // The codes lie on both sides of 256, so neither an ordinary lookup nor one that would grow a
    // loaded font's cache may add an entry here.
    for (unsigned code : {0u, 65u, 233u, 255u, 300u}) {
        const glyph* g = f.glyph_for(code);
        EXPECT_TRUE(g->contours.empty()) << what;
        EXPECT_EQ(g->advance_x, 0.0) << what;
    }
    // Checked after the lookups, because it is they that could have filled the cache.
    EXPECT_TRUE(f.glyph_cache.empty()) << what;
}

TEST(FailedFont, MissingGarbageAndEmptyFilesLeaveTheFontSilent) {
    const std::vector<char> garbage(4096, '\x5a');
    const std::vector<char> dejavu = read_file(dejavu_path);
    // Makes sure the file was read, and that the slice of its first 12 bytes below stays inside
    // it.
    ASSERT_GT(dejavu.size(), 1000u);
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", "/nonexistent/fonts/Skir.ttf"},
        {"garbage", write_temp_file("font_garbage.ttf", garbage)},
        {"empty file", write_temp_file("font_empty.ttf", {})},
        {"only the header",
         write_temp_file("font_header.ttf", {dejavu.begin(), dejavu.begin() + 12})},
    };
    for (const auto& c : cases) {
        // A new font for each case, so no face from an earlier one can hide a failed load.
        font f;
        EXPECT_NE(f.load(c.path.c_str()), 0) << c.what;
        expect_silent(f, c.what);
    }
    font no_path;
    EXPECT_NE(no_path.load(nullptr), 0);
    expect_silent(no_path, "no path");
    font never_loaded;
    expect_silent(never_loaded, "never loaded");
}

TEST(FailedFont, ATruncatedFileGivesWholeGlyphsOrEmptyOnes) {
    const std::vector<char> dejavu = read_file(dejavu_path);
    font whole;
    ASSERT_EQ(whole.load(dejavu_path), 0);
    for (size_t length : {size_t{200}, size_t{4000}, dejavu.size() / 2, dejavu.size() - 1}) {
        const std::string path = write_temp_file(
            "font_truncated.ttf", {dejavu.begin(), dejavu.begin() + static_cast<long>(length)});
        // Lives for one turn of the loop, so it is gone before the next length overwrites the same
        // file.
        font cut;
        const std::string what = "cut at " + std::to_string(length);
        // Either outcome is accepted: the font refuses the file and is silent, or it loads and
        // each glyph is checked against the whole file.
        if (cut.load(path.c_str()) != 0) {
            expect_silent(cut, what);
            continue;
        }
        // Whatever FreeType could still read is the same as in the whole file; the rest is empty.
        for (unsigned code = 32; code < 256; ++code) {
            const glyph* g = cut.glyph_for(code);
            const glyph* full = whole.glyph_for(code);
            // Empty means no contours and no advance. A space, which has an advance but no
            // outline, still goes on to the comparison.
            if (g->contours.empty() && g->advance_x == 0.0) continue;
            EXPECT_EQ(g->advance_x, full->advance_x) << what << ", code " << code;
            EXPECT_EQ(g->contours.size(), full->contours.size()) << what << ", code " << code;
        }
    }
}
}  // namespace
