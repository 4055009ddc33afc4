// The three GLU calls the game makes, for the browser, where gl4es brings OpenGL but no GLU. Each
// follows the computation of the GLU that Linux's Mesa ships, so the matrices and the mipmaps are
// those of the desktop game: gluLookAt in single precision, gluPerspective in double, and
// gluBuild2DMipmaps halving with rounded box averages. Pictures whose sides are not powers of two
// are sampled down to the nearest power below (the game's textures are all powers of two).
// Depends on GL.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {
void normalize(float v[3]) {
    const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (r == 0.0f) return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

int power_not_above(int side) {
    int power = 1;
    while (power * 2 <= side) power *= 2;
    return power;
}

// Half the picture, each texel the rounded mean of the two or four it covers.
std::vector<unsigned char> halved(const std::vector<unsigned char>& rgba, int width, int height) {
    const int half_width = width > 1 ? width / 2 : 1;
    const int half_height = height > 1 ? height / 2 : 1;
    std::vector<unsigned char> out(static_cast<std::size_t>(half_width) * half_height * 4);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]);
    };
    for (int y = 0; y < half_height; ++y) {
        for (int x = 0; x < half_width; ++x) {
            for (int c = 0; c < 4; ++c) {
                unsigned value;
                if (width > 1 && height > 1) {
                    value = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                             at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) /
                            4;
                } else if (width > 1) {
                    value = (at(2 * x, 0, c) + at(2 * x + 1, 0, c)) / 2;
                } else {
                    value = (at(0, 2 * y, c) + at(0, 2 * y + 1, c)) / 2;
                }
                out[(static_cast<std::size_t>(y) * half_width + x) * 4 + c] =
                    static_cast<unsigned char>(value);
            }
        }
    }
    return out;
}
}  // namespace

extern "C" {

void gluLookAt(GLdouble eye_x, GLdouble eye_y, GLdouble eye_z, GLdouble centre_x,
               GLdouble centre_y, GLdouble centre_z, GLdouble up_x, GLdouble up_y,
               GLdouble up_z) {
    float forward[3] = {static_cast<float>(centre_x - eye_x), static_cast<float>(centre_y - eye_y),
                        static_cast<float>(centre_z - eye_z)};
    float up[3] = {static_cast<float>(up_x), static_cast<float>(up_y), static_cast<float>(up_z)};
    float side[3];
    normalize(forward);
    cross(forward, up, side);
    normalize(side);
    cross(side, forward, up);
    const GLfloat m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                           side[2], up[2], -forward[2], 0, 0,       0,     0,           1};
    glMultMatrixf(m);
    glTranslated(-eye_x, -eye_y, -eye_z);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble z_near, GLdouble z_far) {
    const double radians = fovy / 2 * M_PI / 180;
    const double delta_z = z_far - z_near;
    const double sine = std::sin(radians);
    if (delta_z == 0 || sine == 0 || aspect == 0) return;
    const double cotangent = std::cos(radians) / sine;
    const GLdouble m[16] = {cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0, 0, 0,
                            -(z_far + z_near) / delta_z, -1, 0, 0, -2 * z_near * z_far / delta_z,
                            0};
    glMultMatrixd(m);
}

// RGBA bytes only, the one kind the game hands over, with an unpack alignment of 1.
GLint gluBuild2DMipmaps(GLenum target, GLint internal_format, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* data) {
    if (width < 1 || height < 1 || format != GL_RGBA || type != GL_UNSIGNED_BYTE) {
        return GLU_INVALID_VALUE;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> level(bytes, bytes + static_cast<std::size_t>(width) * height * 4);
    const int level_width = power_not_above(width);
    const int level_height = power_not_above(height);
    if (level_width != width || level_height != height) {
        std::vector<unsigned char> sampled(static_cast<std::size_t>(level_width) * level_height * 4);
        for (int y = 0; y < level_height; ++y) {
            for (int x = 0; x < level_width; ++x) {
                const std::size_t from =
                    (static_cast<std::size_t>(y * height / level_height) * width +
                     x * width / level_width) * 4;
                for (int c = 0; c < 4; ++c) {
                    sampled[(static_cast<std::size_t>(y) * level_width + x) * 4 + c] =
                        level[from + c];
                }
            }
        }
        level.swap(sampled);
    }
    int w = level_width, h = level_height;
    for (GLint n = 0;; ++n) {
        glTexImage2D(target, n, internal_format == 4 ? GL_RGBA : internal_format, w, h, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        if (w == 1 && h == 1) break;
        level = halved(level, w, h);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return 0;
}

}  // extern "C"
