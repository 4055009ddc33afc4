// Textures: a decoded picture becomes a mipmapped GL texture and a padded RGBA copy in system
// memory. The first GL texture is built from the picture at its own size (GLU scales it), so
// texture coordinates 0..1 span the whole picture; a texture rebuilt later from the kept copy
// holds the padding too, and the picture then covers only 0..w/W by 0..h/H. Depends on GL, SDL's
// surface record and the platform's kept copy (texture_kept.h).
#include "gfx/texture.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstddef>
#include <utility>

#include "gfx/texture_kept.h"

namespace {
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
}  // namespace

texture::~texture() {
    // Only the kept copy is ours to free; the GL texture lasts as long as the context.
    if (image) free_kept_copy(image);
}

bool texture::load(const char* path) {
    return load(texture_picture::decode(path));
}

bool texture::load(texture_picture&& picture) {
    if (picture.empty()) return false;
    const int padded_width = padded_side(picture.width);
    const int padded_height = padded_side(picture.height);
    if (picture.width <= 0 || picture.height <= 0 || padded_width <= 0 || padded_height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return false;
    }
    SDL_Surface* copy = kept_copy_of(picture, padded_width, padded_height);
    if (!copy) return false;
    glEnable(GL_TEXTURE_2D);
    if (image) free_kept_copy(image);  // a second load replaces the first picture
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
        // The context lost our texture (or never made one): build it again from the kept copy,
        // padding and all.
        GLuint name = 0;
        glGenTextures(1, &name);
        gl_name = name;
        glBindTexture(GL_TEXTURE_2D, gl_name);
        build_mipmaps(kept_pixels(image), image->w, image->h);
    }
    glBindTexture(GL_TEXTURE_2D, gl_name);
    // Nearest magnification on purpose: textures seen close up look blocky.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}
