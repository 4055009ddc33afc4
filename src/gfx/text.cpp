// Measuring and drawing a line of text with a font's cached glyphs: the width is the sum of the
// advances, and each glyph is drawn as GL line loops at the sum of the advances before it.
// Colour, line width, position, scale and alignment are the caller's. Depends on OpenGL.
#include <GL/gl.h>

#include "gfx/font.h"

namespace {
// Font units per text unit, for widths and drawn points alike.
constexpr float font_units_per_text_unit = 1100.0f;

// Each byte is one character code; bytes 128 to 255 are codes 128 to 255, never negative.
unsigned code_of(char byte) {
    return static_cast<unsigned char>(byte);
}
}  // namespace

double font::measure(const char* text) {
    if (!text) return 0.0;
    double width = 0.0;
    for (const char* c = text; *c; ++c) {
        width += glyph_for(code_of(*c))->advance_x / font_units_per_text_unit;
    }
    return width;
}

const glyph* font::draw_glyph(unsigned code) {
    const glyph* shown = glyph_for(code);
    for (const contour& loop : shown->contours) {
        glBegin(GL_LINE_LOOP);
        for (const outline_point& p : loop) {
            glVertex2d(p.x / font_units_per_text_unit, p.y / font_units_per_text_unit);
        }
        glEnd();
    }
    return shown;
}

void font::draw(const char* text) {
    if (!text) text = "";
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The translations pile up inside the pushed matrix: each glyph moves on by the advance of
    // the one before it, so the k-th stands at the sum of the first k advances.
    double step = 0.0;
    for (const char* c = text; *c; ++c) {
        glTranslated(step, 0.0, 0.0);
        step = draw_glyph(code_of(*c))->advance_x / font_units_per_text_unit;
    }
    glPopMatrix();
}
