// The box and pyramid primitives in immediate-mode OpenGL. The box's faces come in a fixed order
// (-X, +Z, +X, -Z, -Y, +Y): the first four form a band around the Y axis on which the texture's u
// runs along +Y, on the last two u runs along +Z. Depends on OpenGL only.
#include "gfx/box.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Only the low 8 bits of a colour component count; the conversion to an unsigned byte keeps
// exactly those.
GLubyte low_byte(std::int32_t component) {
    return static_cast<GLubyte>(component & 0xFF);
}

// One face of the box: its normal, then four corners with the texture's corners in order.
void box_face(double normal_x, double normal_y, double normal_z, const double (&corners)[4][3]) {
    static constexpr double texture_corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glNormal3d(normal_x, normal_y, normal_z);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2d(texture_corners[i][0], texture_corners[i][1]);
        glVertex3d(corners[i][0], corners[i][1], corners[i][2]);
    }
}

// The unit normal of a pyramid side, (across, 0 or so, up) scaled to length 1. A pyramid of no
// height over a base of no depth has a side without a direction; it faces straight up then, as
// every flat pyramid's sides do.
void side_normal(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) {
        glNormal3d(0.0, 0.0, 1.0);
        return;
    }
    glNormal3d(x / length, y / length, z / length);
}

}  // namespace

void draw_box(double size_x, double size_y, double size_z) {
    const double hx = size_x / 2, hy = size_y / 2, hz = size_z / 2;
    glBegin(GL_QUADS);
    box_face(-1, 0, 0, {{-hx, -hy, -hz}, {-hx, hy, -hz}, {-hx, hy, hz}, {-hx, -hy, hz}});
    box_face(0, 0, 1, {{-hx, -hy, hz}, {-hx, hy, hz}, {hx, hy, hz}, {hx, -hy, hz}});
    box_face(1, 0, 0, {{hx, -hy, hz}, {hx, hy, hz}, {hx, hy, -hz}, {hx, -hy, -hz}});
    box_face(0, 0, -1, {{hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}});
    box_face(0, -1, 0, {{-hx, -hy, -hz}, {-hx, -hy, hz}, {hx, -hy, hz}, {hx, -hy, -hz}});
    box_face(0, 1, 0, {{-hx, hy, -hz}, {-hx, hy, hz}, {hx, hy, hz}, {hx, hy, -hz}});
    glEnd();
}

void draw_pyramid(double size_x, double size_y, double height, std::int32_t apex_r,
                  std::int32_t apex_g, std::int32_t apex_b, std::int32_t base_r,
                  std::int32_t base_g, std::int32_t base_b) {
    const double hx = size_x / 2, hy = size_y / 2, hz = height / 2;
    const double full_height = 2 * hz;
    const double apex[3] = {0, 0, hz};
    const double base[4][3] = {{hx, hy, -hz}, {-hx, hy, -hz}, {-hx, -hy, -hz}, {hx, -hy, -hz}};

    // Each side: its normal, the apex in the apex colour, then two base corners in the base colour.
    const auto side = [&](double nx, double ny, double nz, int first, int second) {
        side_normal(nx, ny, nz);
        glColor3ub(low_byte(apex_r), low_byte(apex_g), low_byte(apex_b));
        glVertex3dv(apex);
        glColor3ub(low_byte(base_r), low_byte(base_g), low_byte(base_b));
        glVertex3dv(base[first]);
        glVertex3dv(base[second]);
    };
    glBegin(GL_TRIANGLES);
    side(0, full_height, hy, 0, 1);   // +Y
    side(-full_height, 0, hx, 1, 2);  // -X
    side(0, -full_height, hy, 2, 3);  // -Y
    side(full_height, 0, hx, 3, 0);   // +X
    glEnd();

    glBegin(GL_QUADS);
    glNormal3d(0, 0, -1);
    for (const auto& corner : base) glVertex3dv(corner);
    glEnd();
}

void draw_textured_rectangle(double x0, double y0, double x1, double y1) {
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(x0, y0);
    glTexCoord2d(1, 0);
    glVertex2d(x1, y0);
    glTexCoord2d(1, 1);
    glVertex2d(x1, y1);
    glTexCoord2d(0, 1);
    glVertex2d(x0, y1);
    glEnd();
}
