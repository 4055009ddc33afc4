// The fixed GL state, the camera, the gun and the flood's plane (each from its batch), and the
// window's projection.
#include "view/scene.h"

#include <GL/gl.h>

#include "gfx/camera.h"
#include "gfx/vertex_batch.h"
#include "view/assets.h"
#include "world/controls.h"

namespace {
// The camera stands above the room's open side and looks 0.7 rad down toward -x.
constexpr double camera_x = 30.0, camera_y = 0.0, camera_z = 100.0;
constexpr double camera_pitch = -0.7;
constexpr double camera_yaw = 3.141592653589793;
constexpr double camera_near = 1.0, camera_far = 100000.0;

constexpr double gun_scale = 7.0;  // the model's units to the room's

constexpr double room_half = 100.0;  // the floor spans -100..100 in x and y
constexpr GLubyte water_red = 10, water_green = 20, water_blue = 200, water_alpha = 170;
}  // namespace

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

void set_game_camera() {
    set_camera(camera_x, camera_y, camera_z, picture_width, picture_height, 0.0, camera_pitch,
               camera_yaw, camera_near, camera_far);
}

void draw_shotgun(double yaw, double pitch, assets& art) {
    glPushMatrix();
    glColor3ub(255, 255, 255);
    glTranslated(muzzle.x, muzzle.y, muzzle.z);
    glScaled(gun_scale, gun_scale, gun_scale);
    glRotated(pitch, 0.0, 1.0, 0.0);
    glRotated(yaw, 0.0, 0.0, 1.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    glEnable(GL_TEXTURE_2D);
    art.shotgun.bind();
    art.shotgun_mesh.draw(art.batches.gun);
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

void draw_water_plane(double level, vertex_batch& water) {
    // A software renderer would still test every pixel of a hidden plane against the depth buffer.
    if (level <= water_hidden_below) return;
    // The plane's four corners, filled again only when the level moved: in floats, as glVertex3d
    // handed them on.
    const float height = static_cast<float>(level);
    if (water.vertices.size() != 4 || water.vertices[0].position[2] != height) {
        constexpr float half = static_cast<float>(room_half);
        const float corners[4][2] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
        water.clear();
        for (const auto& corner : corners) {
            batch_vertex v;
            v.position[0] = corner[0];
            v.position[1] = corner[1];
            v.position[2] = height;
            water.vertices.push_back(v);
        }
        // Sent between glBegin and glEnd with positions alone, Mesa split the plane as it splits a
        // quad from vertex arrays.
        water.add_quad(0);
    }
    glEnable(GL_BLEND);
    glColor4ub(water_red, water_green, water_blue, water_alpha);
    glDisable(GL_TEXTURE_2D);
    glNormal3d(0.0, 0.0, 1.0);
    // Colour and normal stay current for the whole plane: the draw sends positions alone.
    water.draw(GL_TRIANGLES, 0);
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
    glOrtho(0.0, picture_width, picture_height, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
