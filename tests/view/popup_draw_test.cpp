// A score popup's lettering read back from a real GL context: the text stands up in the plane
// facing the camera, reads along +y, starts below its point by five times its own width, keeps
// the popup's colour unlit, and shows over whatever the depth buffer holds.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <vector>

#include "gfx/font.h"
#include "gl_feedback.h"
#include "view/popup_draw.h"
#include "world/popup.h"
#include "world/scenes.h"

namespace {

// Any TrueType font shows where the lettering goes; Debian's DejaVu Sans is always there.
const char* const lettering_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double tolerance = 1e-3;

// The game's font, loaded once for the test program.
font& popup_font() {
    static font lettering;
    return lettering;
}

class popup_drawing : public gl_feedback::gl_test {
protected:
    void SetUp() override {
        gl_test::SetUp();
        if (!popup_font().face) {
            ASSERT_EQ(popup_font().load(lettering_font), 0);
        }
        shown.text = "IMPALED +50";
        shown.x = -20;
        shown.y = 15;
        shown.z = 40;
        shown.red = 255;
        shown.green = 100;
        shown.blue = 0;
        shown.alpha = 200;
    }

    popup shown;
};

TEST_F(popup_drawing, TextStandsFacingTheCameraBelowItsPointByFiveTimesItsWidth) {
    const double width = popup_font().measure(shown.text.c_str());
    ASSERT_GT(width, 1.0);
    // The same text in its own space: x along the line, y up, one unit per text unit.
    const auto flat = gl_feedback::vertices_of(
        gl_feedback::capture([&] { popup_font().draw(shown.text.c_str()); }));
    ASSERT_FALSE(flat.empty());

    // Lit, the colour would not come through as given: the popup must switch lighting off.
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    GLdouble before[16], after[16];
    const auto drawn = gl_feedback::capture([&] {
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        draw_popup(shown, popup_font());
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
    });
    const auto placed = gl_feedback::vertices_of(drawn);
    ASSERT_EQ(placed.size(), flat.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_NEAR(placed[i].x, shown.x, tolerance);
        EXPECT_NEAR(placed[i].y, shown.y + 5 * flat[i].x, tolerance);
        EXPECT_NEAR(placed[i].z, shown.z - 5 * width + 5 * flat[i].y, tolerance);
        EXPECT_NEAR(placed[i].r, 1.0, 1e-6);
        EXPECT_NEAR(placed[i].g, 100 / 255.0, 1e-6);
        EXPECT_NEAR(placed[i].b, 0.0, 1e-6);
        EXPECT_NEAR(placed[i].a, 200 / 255.0, 1e-6);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// Pixels of the popup's red in a 640 x 480 picture looking from +x at the popup, with the depth
// buffer cleared to the nearest depth, so that anything depth-tested is hidden.
int red_pixels_over_a_full_depth_buffer(void (*draw)(const popup&), const popup& shown) {
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -75, 75, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(100, 0, 0, 0, 0, 0, 0, 0, 1);
    glClearColor(0, 0, 0, 1);
    glClearDepth(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    draw(shown);
    std::vector<GLubyte> pixels(640 * 480 * 4);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glDisable(GL_DEPTH_TEST);
    int red = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) red += pixels[i] > 128 ? 1 : 0;
    return red;
}

TEST_F(popup_drawing, ShowsOverEverythingDrawnBeforeIt) {
    shown.x = 0;
    shown.y = -40;
    shown.z = 60;
    shown.alpha = 255;
    // The same lettering drawn depth-tested stays hidden: the picture's set-up is sound.
    const auto depth_tested = [](const popup& p) {
        glColor3ub(p.red, p.green, p.blue);
        glPushMatrix();
        glTranslated(p.x, p.y, p.z);
        glScaled(5, 5, 5);
        glRotated(90, 0, 1, 0);
        glRotated(90, 0, 0, 1);
        popup_font().draw(p.text.c_str());
        glPopMatrix();
    };
    EXPECT_EQ(red_pixels_over_a_full_depth_buffer(depth_tested, shown), 0);
    EXPECT_GT(red_pixels_over_a_full_depth_buffer(
                  [](const popup& p) { draw_popup(p, popup_font()); }, shown),
              100);
}

}  // namespace
