// The vector font: a TrueType face opened through FreeType whose glyph outlines are flattened
// into closed polylines in font units, built once per character and kept in a flat cache, then
// measured and drawn. A string is laid out once into the font's own vertex batch, each glyph's
// points moved on by the advances before it, and drawn as one list of line segments. Depends on
// FreeType (font.cpp), OpenGL and the vertex batch (text.cpp), and nothing of the game.
//
// Text unit: glyph coordinates and advances leave the font divided by 1100, so a glyph whose
// advance is 1100 font units is one text unit wide. Text space has its origin at the start of the
// first character's baseline, x to the right and y upward, as in the font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/vertex_batch.h"

// FreeType's own handle types, declared the way FreeType declares them, so that the game's files
// need no FreeType header.
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

struct outline_point {
    double x = 0.0;
    double y = 0.0;
};

// One closed polyline of a glyph in font units; its last point joins its first when drawn.
using contour = std::vector<outline_point>;

// De Casteljau's construction: the point at parameter t of the curve with the given control
// polygon. No points give (0, 0); one point gives itself.
outline_point bezier_point(const std::vector<outline_point>& points, double t);

// One built character. The outline operations take font units; every curve becomes exactly three
// points (its start once more, its point at t = 0.5 and its end), whatever its size.
class glyph {
public:
    std::vector<contour> contours;  // finished, in the order the outline gave them
    double advance_x = 0.0;         // advance in font units; only x is used for layout
    double advance_y = 0.0;
    std::optional<contour> open_contour;  // the contour being built, if any
    double pen_x = 0.0;                   // the current outline point
    double pen_y = 0.0;

    void move_to(double x, double y);
    void line_to(double x, double y);
    void conic_to(double control_x, double control_y, double x, double y);
    void cubic_to(double control1_x, double control1_y, double control2_x, double control2_y,
                  double x, double y);
    void close_contour();

private:
    // Opens a contour that starts at the pen when none is open.
    contour& contour_from_pen();
    void add_curve(const std::vector<outline_point>& control_polygon);
};

// Where the segments of one laid-out string lie in its font's index list.
struct laid_out_text {
    std::size_t first_index = 0;
    std::size_t index_count = 0;
    std::uint64_t last_drawn = 0;  // the font's count of draws when it was last drawn
};

// A TrueType face and its glyph cache. A font whose load failed (or never happened) has no face:
// every character is then an empty glyph, so it measures 0 and draws nothing.
class font {
public:
    // Indexed by character code; a null entry has not been built yet. Empty until load succeeds,
    // then 256 entries; grows when a larger code is asked for.
    std::vector<std::unique_ptr<glyph>> glyph_cache;
    FT_Library library = nullptr;  // each font has a FreeType library of its own, made by load
    FT_Face face = nullptr;
    // The strings drawn lately, laid out in text units: the points of every contour once, and two
    // indices a segment, the closing one included. Keyed by the string's character codes. When
    // the batch has grown past a bound, the strings not drawn lately are dropped and the rest
    // laid out again, so a score that changes every frame leaves no trail, and what is sent again
    // when a string is added stays small.
    vertex_batch strings;
    std::unordered_map<std::u32string, laid_out_text> laid_out;
    std::uint64_t draws = 0;           // strings drawn so far
    std::size_t vertices_allowed = 0;  // the batch is pruned when it holds more; 0 until laid out

    font() = default;
    font(const font&) = delete;
    font& operator=(const font&) = delete;
    ~font();

    // Opens face 0 of the file and returns FreeType's error code. On an error nothing changes but
    // the library made; on success the font holds the new face, an empty cache of 256 entries and
    // no laid-out strings.
    int load(const char* path);

    // The glyph of a character code, built on first use and then taken from the cache. Never
    // null.
    const glyph* glyph_for(unsigned code);

    // Builds the glyph of a glyph index of the face, unscaled and unhinted. A glyph FreeType
    // cannot load comes back empty (no contours, zero advance).
    std::unique_ptr<glyph> load_glyph(unsigned glyph_index);

    // Width of a zero-terminated string in text units; 0 for a null or empty string.
    double measure(const char* text);

    // Draws one glyph at the origin in the current colour and transform, and returns it.
    const glyph* draw_glyph(unsigned code);

    // Draws a string from the current origin, each glyph advanced by the ones before it, in one
    // draw of GL_LINES: the segments a line loop of each contour gives, in the same order and
    // with the same pixels (each segment leaves out its last pixel, as within a loop). Sends
    // positions alone, so the current colour, normal and texture coordinate stay as they were.
    // Leaves the matrix mode at modelview and the modelview matrix as it found it. A null string
    // draws nothing.
    void draw(const char* text);

    // The string's segments in the batch, laid out on first use.
    const laid_out_text& lay_out(const std::u32string& codes);

private:
    void draw_laid_out(const std::u32string& codes);
    // Appends the string's segments to the batch.
    laid_out_text append(const std::u32string& codes);
    // Drops the strings not drawn lately and lays out the others again.
    void prune();
};
