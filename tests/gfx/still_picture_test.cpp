// The still picture on a real GL context: a scene copied back from the picture leaves exactly the
// colour and depth that drawing it leaves, so later draws meet the same depth test; drawing into
// the picture leaves the frame and the bindings alone; and a frame the picture cannot copy into
// exactly (the window's own) is refused, so the caller draws as before.
//
// SDL draws into a frame buffer object of its own (it scales the window that way), as in the
// game; the tests need it and skip where SDL was told not to use one.
#define GL_GLEXT_PROTOTYPES  // frame buffer objects
#include "gfx/still_picture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#ifdef _WIN32
// Windows' opengl32.dll exports nothing past OpenGL 1.1: the test's frame buffer calls go to the
// driver through wglGetProcAddress, as they go straight to libGL on Linux, never through
// SDL_GL_GetProcAddress, whose glBindFramebuffer takes 0 to mean SDL's own frame.
#include <windows.h>

template <typename function>
function driver_entry(const char* name) {
    // Through void (*)(), the type GCC takes for any function's.
    return reinterpret_cast<function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}
#define glBindFramebuffer driver_entry<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")
#define glGenFramebuffers driver_entry<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")
#define glDeleteFramebuffers driver_entry<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")
#define glFramebufferRenderbuffer \
    driver_entry<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer")
#define glGenRenderbuffers driver_entry<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers")
#define glBindRenderbuffer driver_entry<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer")
#define glDeleteRenderbuffers driver_entry<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers")
#define glRenderbufferStorage driver_entry<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage")
#endif

#include <cstdint>
#include <vector>

#include "gfx/box.h"
#include "gl_window.h"

namespace {

constexpr int width = 640, height = 480;

GLint get_integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A lit field of small pyramids over a floor, seen from far off as the game's camera sees its
// room: every depth lies close to 1, where neighbouring depth values are hardest to tell apart.
void draw_scene(double shift = 0) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.8, 0.8, -0.6, 0.6, 1.0, 100000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -160);
    glRotated(-40, 1, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(120, 110, 90);
    glBegin(GL_QUADS);
    glNormal3d(0, 0, 1);
    glVertex3d(-20000, -20000, 0);
    glVertex3d(20000, -20000, 0);
    glVertex3d(20000, 20000, 0);
    glVertex3d(-20000, 20000, 0);
    glEnd();
    for (int x = -100; x < 100; x += 9) {
        for (int y = -100; y < 100; y += 7) {
            glPushMatrix();
            glTranslated(x + shift, y, 4);
            glRotated(x * 7 + y * 3, 0, 0, 1);
            glRotated(15, 1, 0, 0);
            draw_pyramid(3, 4, 12 + (x + y) % 8, 150 + x % 100, 60, 40, 150, 152, 150);
            glPopMatrix();
        }
    }
    glDisable(GL_LIGHTING);
}

struct frame_pixels {
    std::vector<std::uint32_t> colour, depth;
};

frame_pixels read_frame() {
    frame_pixels read{std::vector<std::uint32_t>(width * height),
                      std::vector<std::uint32_t>(width * height)};
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.colour.data());
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, read.depth.data());
    return read;
}

long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    long count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

void clear_frame(float red) {
    glClearColor(red, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

class still_pictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_gl_window());
        if (get_integer(GL_DRAW_FRAMEBUFFER_BINDING) == 0) {
            GTEST_SKIP()
                << "SDL draws straight into the window here (SDL12COMPAT_OPENGL_SCALING=0)";
        }
        glViewport(0, 0, width, height);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDepthFunc(GL_LESS);
    }
};

TEST_F(still_pictures, CopiedBackTheSceneLeavesTheColourAndDepthThatDrawingItLeaves) {
    clear_frame(0.0f);
    draw_scene();
    const frame_pixels drawn = read_frame();

    still_picture picture;
    ASSERT_TRUE(picture.start());
    EXPECT_FALSE(picture.holds_picture());
    picture.begin_drawing();
    draw_scene();
    picture.end_drawing();
    ASSERT_TRUE(picture.holds_picture());

    clear_frame(0.5f);
    picture.put_back();
    const frame_pixels copied = read_frame();
    for (const std::uint32_t depth : drawn.depth) ASSERT_LT(depth, 0xFFFFFF00u) << "a bare pixel";
    EXPECT_EQ(differing(copied.colour, drawn.colour), 0);
    EXPECT_EQ(differing(copied.depth, drawn.depth), 0);

    // Later draws meet the same depth test: the scene drawn again over its copy, nudged a hair,
    // wins exactly the pixels it wins over itself drawn.
    draw_scene(0.01);
    const frame_pixels over_copy = read_frame();
    clear_frame(0.0f);
    draw_scene();
    draw_scene(0.01);
    const frame_pixels over_drawn = read_frame();
    EXPECT_EQ(differing(over_copy.colour, over_drawn.colour), 0);
    EXPECT_EQ(differing(over_copy.depth, over_drawn.depth), 0);
}

TEST_F(still_pictures, DrawingIntoThePictureLeavesTheFrameAndItsBindingsAlone) {
    clear_frame(0.25f);
    const frame_pixels before = read_frame();
    const GLint draw_bound = get_integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint read_bound = get_integer(GL_READ_FRAMEBUFFER_BINDING);

    still_picture picture;
    ASSERT_TRUE(picture.start());
    picture.begin_drawing();
    EXPECT_NE(get_integer(GL_DRAW_FRAMEBUFFER_BINDING), draw_bound);
    draw_scene();
    picture.end_drawing();

    EXPECT_EQ(get_integer(GL_DRAW_FRAMEBUFFER_BINDING), draw_bound);
    EXPECT_EQ(get_integer(GL_READ_FRAMEBUFFER_BINDING), read_bound);
    const frame_pixels after = read_frame();
    EXPECT_EQ(differing(after.colour, before.colour), 0);
    EXPECT_EQ(differing(after.depth, before.depth), 0);
    // Started again on the same frame, the picture is kept.
    EXPECT_TRUE(picture.start());
    EXPECT_TRUE(picture.holds_picture());
}

TEST_F(still_pictures, TheWindowsOwnFrameIsRefusedAndAnotherFrameGetsANewPicture) {
    const auto sdl_frame = static_cast<GLuint>(get_integer(GL_DRAW_FRAMEBUFFER_BINDING));
    still_picture picture;
    ASSERT_TRUE(picture.start());
    picture.begin_drawing();
    draw_scene();
    picture.end_drawing();

    // The window's own frame: its buffers are not render buffers that could take a copy.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_FALSE(picture.start());
    EXPECT_FALSE(picture.holds_picture());
    glBindFramebuffer(GL_FRAMEBUFFER, sdl_frame);

    // A frame of its own with a colour buffer and no depth buffer cannot take a copy either.
    GLuint colour = 0, frame = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    EXPECT_FALSE(picture.start());
    glBindFramebuffer(GL_FRAMEBUFFER, sdl_frame);
    glDeleteFramebuffers(1, &frame);
    glDeleteRenderbuffers(1, &colour);

    // Back on SDL's frame the picture is made again, empty until drawn.
    EXPECT_TRUE(picture.start());
    EXPECT_FALSE(picture.holds_picture());
    picture.put_back();  // nothing to copy: the frame is left alone
}

}  // namespace
