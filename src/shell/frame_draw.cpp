// One frame's picture in the frame loop's order, and the GL state that never changes. Depends on
// GL, the frame state, the camera, the shotgun mesh and texture, the world's drawing, the still
// scenery, the flood water and the HUD.
#include "shell/frame_draw.h"

#include <GL/gl.h>

#include "gfx/camera.h"
#include "gfx/mesh.h"
#include "gfx/texture.h"
#include "services/services.h"
#include "shell/frame.h"
#include "shell/hud.h"
#include "shell/window.h"
#include "world/blooddrop.h"
#include "world/person.h"
#include "world/popup.h"
#include "world/world.h"

mesh shotgun_mesh;  // loaded by the frame loop at start-up, drawn every frame

namespace {
// The camera stands above the room's open side and looks 0.7 rad down toward -x.
constexpr double camera_x = 30.0, camera_y = 0.0, camera_z = 100.0;
constexpr double camera_pitch = -0.7;
constexpr double camera_yaw = 3.141592653589793;
constexpr double camera_near = 1.0, camera_far = 100000.0;

constexpr double room_half = 100.0;          // the floor spans -100..100 in x and y
constexpr double water_hidden_below = -1.0;  // the flood plane at or under this never shows
constexpr GLubyte water_red = 10, water_green = 20, water_blue = 200, water_alpha = 170;

// A renderer that rasterises on the CPU pays for every pixel of the room and the spikes again on
// every frame, though they change a frame in ten or fewer: there they are kept as a still picture
// and copied in. Asked once, when the first frame is drawn. A GPU draws them faster than it would
// copy them, and its multisampled frame could not take an exact copy.
bool keep_still_scene() {
    static const bool keep = software_renderer();
    return keep;
}

}  // namespace

void set_game_camera() {
    set_camera(camera_x, camera_y, camera_z, window_width, window_height, 0.0, camera_pitch,
               camera_yaw, camera_near, camera_far);
}

void draw_shotgun(const frame_state& state) {
    glPushMatrix();
    glColor3ub(255, 255, 255);
    glTranslated(30.0, 0.0, 95.0);
    glScaled(7.0, 7.0, 7.0);
    glRotated(state.gun_pitch, 0.0, 1.0, 0.0);
    glRotated(state.gun_yaw, 0.0, 0.0, 1.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    glEnable(GL_TEXTURE_2D);
    shotgun_texture.bind();
    shotgun_mesh.draw();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

void draw_water_plane(double level) {
    // Every ray from the camera to the plane crosses the floor first, inside the room, and the
    // floor is drawn with depth: a plane a unit or more below it can never win a pixel (even the
    // far corners, where 16-bit depth steps are about a unit deep, only tie, and a tie loses).
    // A software renderer would still test every pixel of it against the depth buffer.
    if (level <= water_hidden_below) return;
    glEnable(GL_BLEND);
    glColor4ub(water_red, water_green, water_blue, water_alpha);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(-room_half, -room_half, level);
    glVertex3d(-room_half, room_half, level);
    glVertex3d(room_half, room_half, level);
    glVertex3d(room_half, -room_half, level);
    glEnd();
}

void leave_water_state() {
    glEnable(GL_BLEND);
    glColor4ub(water_red, water_green, water_blue, water_alpha);
    glDisable(GL_TEXTURE_2D);
    glNormal3d(0.0, 0.0, 1.0);
}

void set_screen_projection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, window_width, window_height, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void set_fixed_gl_state() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);

    // Given while the model-view matrix is the identity, so the light stays fixed to the viewer.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 0.3f};
    const GLfloat specular[] = {0.2f, 0.2f, 0.2f, 0.5f};
    const GLfloat position[] = {-8.0f, 1.0f, 6.0f, 0.2f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

frame_picture::frame_picture(scenery chosen) : choice(chosen) {}

void frame_picture::begin() {
    glEnable(GL_LIGHTING);
    // The gun, the room, the spikes and the people are opaque (alpha 1 throughout): blended, each
    // pixel would come out the same, only after reading back the one beneath it. What is
    // see-through (blood, popups, the water, the HUD) turns blending back on.
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    set_game_camera();
    water.begin_frame();
}

void frame_picture::draw_scenery(const world& scene, const frame_state& state) {
    // The frame starts with the spikes and the room: cleared and drawn, or on a software renderer
    // copied over the whole frame from a still picture. The gun stands in front of them and is
    // drawn after, depth-tested as ever (or, while the aim rests, copied with them).
    kept_this_frame = choice == scenery::kept_still ||
                      (choice == scenery::as_the_renderer_suits && keep_still_scene());
    still.draw(scene, state, kept_this_frame);
}

void frame_picture::draw(const person& body) {
    if (still.holds(body)) return;
    body.draw();
    water.touched(drawn_bounds(body));
}

void frame_picture::draw(const blooddrop& drop) {
    draw_blood_sprite(drop);
    water.touched(drawn_bounds(drop));
}

void frame_picture::draw(const popup& shown) {
    draw_popup(shown);
    water.touched(drawn_bounds(shown));
}

void frame_picture::finish(frame_state& state) {
    // Over scenery kept still, standing water comes from a picture where nothing was drawn.
    if (kept_this_frame) {
        water.finish(water_level, still.whole_scenery(), still.pictures_drawn());
    } else {
        draw_water_plane(water_level);
    }
    // The scene goes to the rasteriser now, water or not: on a software renderer its threads then
    // fill it while this thread draws the HUD and swaps (bench/README.md has the figures).
    glFlush();

    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    set_screen_projection();
    if (state.seconds_left > 0) {
        draw_hud(state);
    } else {
        draw_end_screen();
    }
}
