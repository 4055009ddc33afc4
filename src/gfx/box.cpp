// The box and pyramid primitives in immediate-mode OpenGL, and the box and the rectangle added to
// a batch. The box's faces come in a fixed order (-X, +Z, +X, -Z, -Y, +Y): the first four form a
// band around the Y axis on which the texture's u runs along +Y, on the last two u runs along +Z.
// Depends on OpenGL, the model transform and the vertex batch.
#include "gfx/box.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "gfx/model_transform.h"
#include "gfx/vertex_batch.h"

namespace {

constexpr float texture_corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A box face as its normal's axis and sign, and its corners as the signs of the half extents.
struct box_face_shape {
    int normal_axis, normal_sign;
    int corners[4][3];
};
constexpr box_face_shape box_faces[6] = {
    {0, -1, {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}},  // -X
    {2, 1, {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}}},       // +Z
    {0, 1, {{1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}}},       // +X
    {2, -1, {{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}}},  // -Z
    {1, -1, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}},  // -Y
    {1, 1, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},       // +Y
};

// Only the low 8 bits of a colour component count; the conversion to an unsigned byte keeps
// exactly those.
GLubyte low_byte(std::int32_t component) {
    return static_cast<GLubyte>(component & 0xFF);
}

// One face of the box: its normal, then four corners with the texture's corners in order.
void box_face(double normal_x, double normal_y, double normal_z, const double (&corners)[4][3]) {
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
    const double half[3] = {size_x / 2, size_y / 2, size_z / 2};
    glBegin(GL_QUADS);
    for (const box_face_shape& face : box_faces) {
        double normal[3] = {0, 0, 0};
        normal[face.normal_axis] = face.normal_sign;
        double corners[4][3];
        for (int i = 0; i < 4; ++i) {
            for (int axis = 0; axis < 3; ++axis)
                corners[i][axis] = face.corners[i][axis] * half[axis];
        }
        box_face(normal[0], normal[1], normal[2], corners);
    }
    glEnd();
}

void add_box(vertex_batch& batch, const model_transform& placed, double size_x, double size_y,
             double size_z, const std::uint8_t (&colour)[4]) {
    // The corners as glVertex3d hands them on: the half extents worked in double, then floats.
    // Each of the eight is placed once and shared by its three faces.
    const double half[3] = {size_x / 2, size_y / 2, size_z / 2};
    float corners[8][4];
    const auto corner_index = [](const int(&signs)[3]) {
        return (signs[0] > 0 ? 1 : 0) | (signs[1] > 0 ? 2 : 0) | (signs[2] > 0 ? 4 : 0);
    };
    for (int i = 0; i < 8; ++i) {
        placed.place(static_cast<float>((i & 1 ? 1 : -1) * half[0]),
                     static_cast<float>((i & 2 ? 1 : -1) * half[1]),
                     static_cast<float>((i & 4 ? 1 : -1) * half[2]), corners[i]);
    }
    for (const box_face_shape& face : box_faces) {
        batch.add_immediate_quad(static_cast<std::uint32_t>(batch.vertices.size()));
        float face_normal[3] = {0, 0, 0};
        face_normal[face.normal_axis] = static_cast<float>(face.normal_sign);
        float normal[3];
        placed.turn_normal(face_normal[0], face_normal[1], face_normal[2], normal);
        for (int i = 0; i < 4; ++i) {
            batch_vertex v;
            const float(&at)[4] = corners[corner_index(face.corners[i])];
            std::copy(at, at + 4, v.position);
            std::copy(normal, normal + 3, v.normal);
            std::copy(colour, colour + 4, v.colour);
            v.texcoord[0] = texture_corners[i][0];
            v.texcoord[1] = texture_corners[i][1];
            batch.vertices.push_back(v);
        }
    }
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

void add_textured_rectangle(vertex_batch& batch, const model_transform& placed, double x0,
                            double y0, double x1, double y1, const float (&normal)[3],
                            const std::uint8_t (&colour)[4]) {
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    float turned[3];
    placed.turn_normal(normal[0], normal[1], normal[2], turned);
    batch.add_immediate_quad(static_cast<std::uint32_t>(batch.vertices.size()));
    for (int i = 0; i < 4; ++i) {
        batch_vertex v;
        placed.place(static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]), 0.0f,
                     v.position);
        std::copy(turned, turned + 3, v.normal);
        std::copy(colour, colour + 4, v.colour);
        v.texcoord[0] = texture_corners[i][0];
        v.texcoord[1] = texture_corners[i][1];
        batch.vertices.push_back(v);
    }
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
