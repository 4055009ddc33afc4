// Textures: a picture decoded by SDL_image becomes a mipmapped GL texture and a padded RGBA copy in
// system memory. The first GL texture is built from the picture at its own size (GLU scales it),
// so texture coordinates 0..1 span the whole picture; a texture rebuilt later from the kept copy
// holds the padding too, and the picture then covers only 0..w/W by 0..h/H. Depends on SDL 1.2,
// SDL_image, GL and GLU.
#include "gfx/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {
// Masks that put each pixel's bytes in memory as R, G, B, A, the layout GL_RGBA with
// GL_UNSIGNED_BYTE reads.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr Uint32 red_mask = 0x000000FF, green_mask = 0x0000FF00, blue_mask = 0x00FF0000,
                 alpha_mask = 0xFF000000;
#else
constexpr Uint32 red_mask = 0xFF000000, green_mask = 0x00FF0000, blue_mask = 0x0000FF00,
                 alpha_mask = 0x000000FF;
#endif
constexpr int bytes_per_pixel = 4;
constexpr int kept_copy_depth_bits = 32;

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

// The top-left width x height pixels of an RGBA surface as rows of exactly width pixels, one
// after another, whatever the surface's row pitch.
std::vector<unsigned char> packed_pixels(SDL_Surface* surface, int width, int height) {
    const size_t row_bytes = static_cast<size_t>(width) * bytes_per_pixel;
    std::vector<unsigned char> packed(row_bytes * static_cast<size_t>(height));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return packed;
    const auto* source = static_cast<const unsigned char*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&packed[row_bytes * y], source + static_cast<size_t>(surface->pitch) * y,
                    row_bytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return packed;
}

// Fills the bound GL_TEXTURE_2D with the picture and its whole mipmap chain. The unpack state is
// set here and restored after, so a caller's pixel-store settings cannot skew the rows.
void build_mipmaps(const std::vector<unsigned char>& rgba, int width, int height) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPopClientAttrib();
}
}  // namespace

namespace {
// The kept copy of a picture: transparent black everywhere, the picture's rows in the top-left
// corner. Null when the padded sides would not fit or SDL has no memory.
SDL_Surface* kept_copy_of(const texture_picture& picture) {
    const int padded_width = padded_side(picture.width);
    const int padded_height = padded_side(picture.height);
    if (picture.width <= 0 || picture.height <= 0 || padded_width <= 0 || padded_height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return nullptr;
    }
    SDL_Surface* copy =
        SDL_CreateRGBSurface(SDL_SRCALPHA, padded_width, padded_height, kept_copy_depth_bits,
                             red_mask, green_mask, blue_mask, alpha_mask);
    if (!copy) return nullptr;
    SDL_FillRect(copy, nullptr, 0);
    if (SDL_MUSTLOCK(copy) && SDL_LockSurface(copy) < 0) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * bytes_per_pixel;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(
            static_cast<unsigned char*>(copy->pixels) + static_cast<std::size_t>(copy->pitch) * y,
            &picture.rgba[row_bytes * y], row_bytes);
    }
    if (SDL_MUSTLOCK(copy)) SDL_UnlockSurface(copy);
    return copy;
}
}  // namespace

texture::~texture() {
    // Only the kept copy is ours to free; the GL texture lasts as long as the context.
    if (image) SDL_FreeSurface(image);
}

texture_picture texture_picture::decode(const char* path) {
    texture_picture decoded;
    if (!path) return decoded;
    SDL_Surface* picture = IMG_Load(path);
    if (!picture) return decoded;
    if (picture->w > 0 && picture->h > 0) {
        SDL_Surface* rgba_copy =
            SDL_CreateRGBSurface(SDL_SRCALPHA, picture->w, picture->h, kept_copy_depth_bits,
                                 red_mask, green_mask, blue_mask, alpha_mask);
        if (rgba_copy) {
            // Copied unblended: with blending and the colour key off, each pixel's colour and
            // alpha arrive as they are, and a picture without alpha arrives opaque.
            SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
            SDL_SetColorKey(picture, 0, 0);
            SDL_Rect at_origin = {0, 0, 0, 0};
            SDL_UpperBlit(picture, nullptr, rgba_copy, &at_origin);
            decoded.rgba = packed_pixels(rgba_copy, picture->w, picture->h);
            decoded.width = picture->w;
            decoded.height = picture->h;
            SDL_FreeSurface(rgba_copy);
        }
    }
    SDL_FreeSurface(picture);
    return decoded;
}

bool texture::load(const char* path) {
    return load(texture_picture::decode(path));
}

bool texture::load(texture_picture&& picture) {
    if (picture.empty()) return false;
    SDL_Surface* copy = kept_copy_of(picture);
    if (!copy) return false;
    glEnable(GL_TEXTURE_2D);
    if (image) SDL_FreeSurface(image);  // a second load replaces the first picture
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
        build_mipmaps(packed_pixels(image, image->w, image->h), image->w, image->h);
    }
    glBindTexture(GL_TEXTURE_2D, gl_name);
    // Nearest magnification on purpose: textures seen close up look blocky.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}
