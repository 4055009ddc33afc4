// Textures in the browser: as texture.cpp, with no SDL surface anywhere. Emscripten's SDL keeps
// its surfaces as canvases, which cannot be locked or blitted beside a WebGL window, and its
// SDL_image goes through the browser's canvas, which loses the colour of transparent texels. So
// every picture is decoded by libpng (texture_png.cpp) and the kept copy is a block of our own,
// described by an SDL_Surface record that SDL never sees. Depends on GL, GLU (glu_web.cpp) and
// libpng.
#include "gfx/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {
constexpr int bytes_per_pixel = 4;

// The smallest power of two not below side (64 stays 64, 100 becomes 128, 1 stays 1); 0 when that
// power would not fit an int.
int padded_side(int side) {
    int power = 1;
    while (power < side) {
        if (power > (1 << 29)) return 0;
        power *= 2;
    }
    return power;
}

std::vector<unsigned char> packed_pixels(const SDL_Surface* surface) {
    const auto* source = static_cast<const unsigned char*>(surface->pixels);
    return std::vector<unsigned char>(
        source, source + static_cast<std::size_t>(surface->pitch) * surface->h);
}

void build_mipmaps(const std::vector<unsigned char>& rgba, int width, int height) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The kept copy: transparent black everywhere, the picture's rows in the top-left corner; the
// record and its pixels are one allocation. Null when the padded sides would not fit.
SDL_Surface* kept_copy_of(const texture_picture& picture) {
    const int padded_width = padded_side(picture.width);
    const int padded_height = padded_side(picture.height);
    if (picture.width <= 0 || picture.height <= 0 || padded_width <= 0 || padded_height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return nullptr;
    }
    const std::size_t pitch = static_cast<std::size_t>(padded_width) * bytes_per_pixel;
    void* block = std::calloc(1, sizeof(SDL_Surface) + pitch * padded_height);
    if (!block) return nullptr;
    auto* copy = static_cast<SDL_Surface*>(block);
    copy->w = padded_width;
    copy->h = padded_height;
    copy->pitch = static_cast<int>(pitch);
    copy->pixels = static_cast<unsigned char*>(block) + sizeof(SDL_Surface);
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * bytes_per_pixel;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(static_cast<unsigned char*>(copy->pixels) + pitch * y,
                    &picture.rgba[row_bytes * y], row_bytes);
    }
    return copy;
}
}  // namespace

texture::~texture() {
    std::free(image);
}

texture_picture texture_picture::decode(const char* path) {
    return decode_png_alone(path);
}

bool texture::load(const char* path) {
    return load(texture_picture::decode(path));
}

bool texture::load(texture_picture&& picture) {
    if (picture.empty()) return false;
    SDL_Surface* copy = kept_copy_of(picture);
    if (!copy) return false;
    glEnable(GL_TEXTURE_2D);
    std::free(image);  // a second load replaces the first picture
    image = copy;
    GLuint name = 0;
    glGenTextures(1, &name);
    gl_name = name;
    glBindTexture(GL_TEXTURE_2D, gl_name);
    build_mipmaps(picture.rgba, picture.width, picture.height);
    picture = texture_picture{};  // taken
    return gl_name != 0;
}

void texture::bind() {
    if (!image) return;
    glEnable(GL_TEXTURE_2D);
    if (!glIsTexture(gl_name)) {
        GLuint name = 0;
        glGenTextures(1, &name);
        gl_name = name;
        glBindTexture(GL_TEXTURE_2D, gl_name);
        build_mipmaps(packed_pixels(image), image->w, image->h);
    }
    glBindTexture(GL_TEXTURE_2D, gl_name);
    // Nearest magnification on purpose: textures seen close up look blocky.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}
