// The kept copy in the browser: a block of our own, described by an SDL_Surface record that SDL
// never sees. Emscripten's SDL keeps its surfaces as canvases, which cannot be locked or blitted
// beside a WebGL window, and its SDL_image goes through the browser's canvas, which loses the
// colour of transparent texels; so every picture is decoded by libpng (texture_png.cpp). Depends
// on GL, GLU (glu_web.cpp) and libpng.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>

#include "gfx/texture_kept.h"

namespace {
constexpr int bytes_per_pixel = 4;
}  // namespace

// The record and its pixels are one allocation.
SDL_Surface* kept_copy_of(const texture_picture& picture, int padded_width, int padded_height) {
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

void free_kept_copy(SDL_Surface* copy) {
    std::free(copy);
}

std::vector<unsigned char> kept_pixels(SDL_Surface* copy) {
    const auto* source = static_cast<const unsigned char*>(copy->pixels);
    return std::vector<unsigned char>(source,
                                      source + static_cast<std::size_t>(copy->pitch) * copy->h);
}

void build_mipmaps(const std::vector<unsigned char>& rgba, int width, int height) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

texture_picture texture_picture::decode(const char* path) {
    return decode_png_alone(path);
}
