// The kept copy as an SDL surface, and pictures decoded by SDL_image, on the desktop. Depends on
// SDL 1.2, SDL_image, GL and GLU.
#include "gfx/texture_kept.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstring>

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
}  // namespace

SDL_Surface* kept_copy_of(const texture_picture& picture, int padded_width, int padded_height) {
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

void free_kept_copy(SDL_Surface* copy) {
    SDL_FreeSurface(copy);
}

std::vector<unsigned char> kept_pixels(SDL_Surface* copy) {
    return packed_pixels(copy, copy->w, copy->h);
}

// The unpack state is set here and restored after.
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
