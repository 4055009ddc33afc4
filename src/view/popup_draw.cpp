// A score popup's lettering: its text in the popup font, standing up in the room and facing the
// camera, in the popup's fading colour. Lighting, texturing and depth testing are off while it is
// drawn, so it shows over everything drawn before it in the frame; lighting and depth testing
// come back on afterwards, texturing stays off. Depends on the popup font and OpenGL.
#include "view/popup_draw.h"

#include <GL/gl.h>

#include "gfx/font.h"
#include "view/drawn_bounds.h"
#include "world/popup.h"

namespace {
constexpr double popup_scale = 5;  // world units per text unit
// A glyph reaches no farther than this from its line's box of advances, in text units: above the
// line by its ascent, below it by its descent, before and after it by its side bearings.
constexpr double glyph_overhang = 2.5;
}  // namespace

void draw_popup(const popup& shown, font& lettering) {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);  // the popup fades out
    glPushMatrix();
    const double width = lettering.measure(shown.text.c_str());
    glColor4ub(shown.red, shown.green, shown.blue, shown.alpha);
    glTranslated(shown.x, shown.y, shown.z);
    glScaled(popup_scale, popup_scale, popup_scale);
    // The text then reads along +y with its letters up along +z, facing +x where the camera is.
    glRotated(90, 0, 1, 0);
    glRotated(90, 0, 0, 1);
    // Down by its own width: a popup first shows below its point and climbs from there.
    glTranslated(0, -width, 0);
    lettering.draw(shown.text.c_str());
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

room_box drawn_bounds(const popup& shown, font& lettering) {
    // The text's x runs along +y from the popup's point and its y along +z, moved down by the
    // text's width: a letter at (u, v) stands at (x, y + 5u, z + 5(v - width)).
    const double width = lettering.measure(shown.text.c_str());
    room_box bounds;
    bounds.low[0] = shown.x - 1;
    bounds.high[0] = shown.x + 1;
    bounds.low[1] = shown.y - popup_scale * glyph_overhang;
    bounds.high[1] = shown.y + popup_scale * (width + glyph_overhang);
    bounds.low[2] = shown.z + popup_scale * (-width - glyph_overhang);
    bounds.high[2] = shown.z + popup_scale * (glyph_overhang - width);
    return bounds;
}
