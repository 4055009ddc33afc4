// The shipped shotgun model through the game's .bzw reader and mesh drawing: it reads without a
// single message, every index lies inside its list, it is a real gun's worth of polygons with
// normals and texture coordinates, and under the frame loop's camera and view-model transform it
// sits at the bottom of the view, points into the room and follows the aim.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/bzw_reader.h"
#include "gfx/camera.h"
#include "gfx/mesh.h"
#include "gl_window.h"
#include "world/frame.h"

namespace {

const std::string model_path = std::string(PITFLING_DATA_DIR) + "/models/shotgun.bzw";

// Reads the model with the reader's messages caught in a scratch file.
mesh read_model(std::string& messages) {
    mesh model;
    std::FILE* file = std::fopen(model_path.c_str(), "r");
    std::FILE* caught = std::tmpfile();
    EXPECT_NE(file, nullptr) << model_path;
    EXPECT_NE(caught, nullptr);
    if (file && caught) {
        read_bzw(file, model, caught);
        std::rewind(caught);
        for (int c; (c = std::fgetc(caught)) != EOF;) messages.push_back(static_cast<char>(c));
    }
    if (file) std::fclose(file);
    if (caught) std::fclose(caught);
    return model;
}

template <typename list>
bool inside(std::int32_t index, const list& l) {
    return index >= 0 && static_cast<size_t>(index) < l.size();
}

TEST(ShippedModel, ReadsWithoutAMessageAndEveryIndexLiesInItsList) {
    std::string messages;
    const mesh model = read_model(messages);
    EXPECT_EQ(messages, "") << "the reader complained about the shotgun";
    EXPECT_GT(model.faces.size(), 30u) << "barrels, pump, receiver and stock need more faces";
    ASSERT_FALSE(model.vertices.empty());
    ASSERT_FALSE(model.normals.empty());
    ASSERT_FALSE(model.texcoords.empty());
    for (size_t f = 0; f < model.faces.size(); ++f) {
        const meshface& face = model.faces[f];
        ASSERT_GE(face.vertex_indices.size(), 3u) << "face " << f;
        EXPECT_EQ(face.normal_indices.size(), face.vertex_indices.size()) << "face " << f;
        EXPECT_EQ(face.texcoord_indices.size(), face.vertex_indices.size()) << "face " << f;
        for (std::int32_t i : face.vertex_indices)
            EXPECT_TRUE(inside(i, model.vertices)) << "face " << f;
        for (std::int32_t i : face.normal_indices)
            EXPECT_TRUE(inside(i, model.normals)) << "face " << f;
        for (std::int32_t i : face.texcoord_indices)
            EXPECT_TRUE(inside(i, model.texcoords)) << "face " << f;
    }
    for (const auto& n : model.normals)
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-3)
            << "normals are unit";
    for (const auto& t : model.texcoords) {
        EXPECT_TRUE(t[0] >= 0 && t[0] <= 1 && t[1] >= 0 && t[1] <= 1) << "texcoord off the picture";
    }
}

TEST(ShippedModel, LoadingThroughTheMeshPrintsNothingAndDrawsEveryFace) {
    ASSERT_TRUE(open_gl_window());
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    mesh model;
    model.load(model_path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(model.faces.empty());

    // Small enough to fit the default view whole: every polygon comes back from feedback.
    std::vector<GLfloat> buffer(1 << 20);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScaled(0.3, 0.3, 0.3);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    model.draw();
    const GLint count = glRenderMode(GL_RENDER);
    glLoadIdentity();
    ASSERT_GT(count, 0);
    size_t polygons = 0, corners = 0;
    for (GLint at = 0; at < count;) {
        const GLenum token = static_cast<GLenum>(buffer[static_cast<size_t>(at++)]);
        ASSERT_EQ(token, static_cast<GLenum>(GL_POLYGON_TOKEN));
        const int n = static_cast<int>(buffer[static_cast<size_t>(at++)]);
        ++polygons;
        corners += static_cast<size_t>(n);
        at += 3 * n;
    }
    size_t face_corners = 0;
    for (const meshface& f : model.faces) face_corners += f.vertex_indices.size();
    // GL may split a polygon into triangles, each a polygon of three corners
    EXPECT_GE(polygons, model.faces.size());
    EXPECT_GE(corners, face_corners);
}

// Window positions of the model's vertices under the frame's camera and view-model transform
// for a pointer at (x, y), window y upward as GL counts it.
struct placed {
    std::vector<std::array<double, 3>> window;  // x, y, depth of every vertex
    std::array<double, 3> muzzle{};             // the vertex farthest along the barrel (+x)
    std::array<double, 3> butt{};               // the vertex farthest back
};

placed place(const mesh& model, double mouse_x, double mouse_y) {
    frame_state state;
    state.mouse_x = mouse_x;
    state.mouse_y = mouse_y;
    aim_gun(state);
    glViewport(0, 0, 640, 480);
    set_camera(30, 0, 100, 640, 480, 0, -0.7, 3.141592653589793, 1, 100000);
    glPushMatrix();
    glTranslated(30.0, 0.0, 95.0);
    glScaled(7.0, 7.0, 7.0);
    glRotated(state.gun_pitch, 0.0, 1.0, 0.0);
    glRotated(state.gun_yaw, 0.0, 0.0, 1.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPopMatrix();
    placed p;
    size_t front = 0, back = 0;
    for (size_t i = 0; i < model.vertices.size(); ++i) {
        const auto& v = model.vertices[i];
        GLdouble wx, wy, wz;
        gluProject(v[0], v[1], v[2], modelview, projection, viewport, &wx, &wy, &wz);
        p.window.push_back({wx, wy, wz});
        if (v[0] > model.vertices[front][0]) front = i;
        if (v[0] < model.vertices[back][0]) back = i;
    }
    p.muzzle = p.window[front];
    p.butt = p.window[back];
    return p;
}

bool on_screen(const std::array<double, 3>& w) {
    return w[0] >= 0 && w[0] <= 640 && w[1] >= 0 && w[1] <= 480 && w[2] > 0 && w[2] < 1;
}

TEST(ShippedModel, UnderTheViewModelTransformItSitsLowAndPointsIntoTheRoom) {
    ASSERT_TRUE(open_gl_window());
    std::string messages;
    const mesh model = read_model(messages);
    ASSERT_FALSE(model.vertices.empty());
    const placed centre = place(model, 320, 240);
    int shown = 0;
    for (const auto& w : centre.window) {
        if (!on_screen(w)) continue;
        ++shown;
        EXPECT_LT(w[1], 240.0) << "part of the gun stands above the middle of the view";
    }
    EXPECT_GT(shown, static_cast<int>(model.vertices.size()) / 3)
        << "too little of the gun is seen";
    EXPECT_TRUE(on_screen(centre.muzzle)) << "the muzzle is out of sight";
    EXPECT_GT(centre.muzzle[2], centre.butt[2]) << "the gun points back at the player";
    // the barrel runs from the bottom of the view up toward its middle
    EXPECT_GT(centre.muzzle[1], 120.0);
    EXPECT_LT(std::fabs(centre.muzzle[0] - 320.0), 120.0);
}

TEST(ShippedModel, TheMuzzleFollowsThePointer) {
    ASSERT_TRUE(open_gl_window());
    std::string messages;
    const mesh model = read_model(messages);
    ASSERT_FALSE(model.vertices.empty());
    const placed centre = place(model, 320, 240);
    const struct {
        const char* name;
        double x, y;
        double dx, dy;  // the direction the muzzle must move on the window, y upward
    } aims[] = {{"left", 100, 240, -1, 0}, {"right", 540, 240, 1, 0}, {"up", 320, 60, 0, 1}};
    for (const auto& aim : aims) {
        const placed p = place(model, aim.x, aim.y);
        const double moved =
            (p.muzzle[0] - centre.muzzle[0]) * aim.dx + (p.muzzle[1] - centre.muzzle[1]) * aim.dy;
        EXPECT_GT(moved, 40.0) << "aiming " << aim.name;
        EXPECT_TRUE(on_screen(p.muzzle)) << "aiming " << aim.name;
    }
}

}  // namespace
