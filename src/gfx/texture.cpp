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

texture::~texture() {
    // Only the kept copy is ours to free; the GL texture lasts as long as the context.
    if (image) SDL_FreeSurface(image);
}

texture_picture::texture_picture(const char* path) {
    if (!path) return;
    SDL_Surface* picture = IMG_Load(path);
    if (!picture) return;

    const int picture_width = picture->w;
    const int picture_height = picture->h;
    const int padded_width = padded_side(picture_width);
    const int padded_height = padded_side(picture_height);
    SDL_Surface* copy = nullptr;
    if (picture_width > 0 && picture_height > 0 && padded_width > 0 && padded_height > 0) {
        copy = SDL_CreateRGBSurface(SDL_SRCALPHA, padded_width, padded_height, kept_copy_depth_bits,
                                    red_mask, green_mask, blue_mask, alpha_mask);
    }
    if (!copy) {
        SDL_FreeSurface(picture);
        return;
    }

    // Transparent black everywhere, then the picture copied unblended into the top-left corner:
    // with blending and the colour key off, each pixel's colour and alpha arrive as they are, and
    // a picture without alpha arrives opaque.
    SDL_FillRect(copy, nullptr, 0);
    SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
    SDL_SetColorKey(picture, 0, 0);
    SDL_Rect at_origin = {0, 0, 0, 0};
    SDL_UpperBlit(picture, nullptr, copy, &at_origin);
    SDL_FreeSurface(picture);

    // The picture's own w x h pixels in RGBA order, whatever layout the decoder chose, are the
    // top-left corner of the kept copy.
    image = copy;
    rgba = packed_pixels(copy, picture_width, picture_height);
    width = picture_width;
    height = picture_height;
}

texture_picture::~texture_picture() {
    if (image) SDL_FreeSurface(image);
}

texture_picture::texture_picture(texture_picture&& other) noexcept
    : image(other.image), rgba(std::move(other.rgba)), width(other.width), height(other.height) {
    other.image = nullptr;
}

texture_picture& texture_picture::operator=(texture_picture&& other) noexcept {
    if (this != &other) {
        if (image) SDL_FreeSurface(image);
        image = other.image;
        rgba = std::move(other.rgba);
        width = other.width;
        height = other.height;
        other.image = nullptr;
    }
    return *this;
}

bool texture::load(const char* path) {
    return load(texture_picture(path));
}

bool texture::load(texture_picture&& picture) {
    if (picture.empty()) return false;
    glEnable(GL_TEXTURE_2D);
    if (image) SDL_FreeSurface(image);  // a second load replaces the first picture
    image = picture.image;
    picture.image = nullptr;
    GLuint name = 0;
    glGenTextures(1, &name);
    gl_name = name;
    glBindTexture(GL_TEXTURE_2D, gl_name);
    build_mipmaps(picture.rgba, picture.width, picture.height);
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
