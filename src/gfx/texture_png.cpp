// Pictures decoded by libpng alone, with no SDL call: the same pixels SDL_image gives for the kinds
// it covers, on any thread. Used by every build (and the only decoder in the browser, where
// SDL_image cannot read the game's files). Depends on libpng and the C library.
#include "gfx/texture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
// Everything the reading holds lives here, made before libpng may jump back, so that a jump
// leaves nothing behind.
struct png_reading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    ~png_reading() {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

// libpng reports a damaged file by jumping back to the setjmp in decode_png_alone; nothing it
// prints is of use to the player.
void quiet_warning(png_structp, png_const_charp) {}
}  // namespace

texture_picture texture_picture::decode_png_alone(const char* path) {
    texture_picture decoded;
    if (!path) return decoded;
    png_reading reading;
    reading.file = std::fopen(path, "rb");
    if (!reading.file) return decoded;
    reading.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet_warning);
    if (!reading.png) return decoded;
    reading.info = png_create_info_struct(reading.png);
    if (!reading.info) return decoded;
    // Jumped back to on a damaged file: the rows decoded so far are dropped.
    if (setjmp(png_jmpbuf(reading.png))) return texture_picture{};
    png_init_io(reading.png, reading.file);
    png_read_info(reading.png, reading.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(reading.png, reading.info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    const bool simple = (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) &&
                        !png_get_valid(reading.png, reading.info, PNG_INFO_tRNS);
    constexpr png_uint_32 largest_side = 1u << 14;  // far beyond any texture a GL 1 driver takes
    if (!simple || w == 0 || h == 0 || w > largest_side || h > largest_side) return decoded;
    // As SDL_image reads it: 16-bit samples keep their high byte; RGB rows get an opaque alpha,
    // as a picture without alpha arrives in the texture.
    png_set_strip_16(reading.png);
    if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(reading.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(reading.png, reading.info);
    if (png_get_rowbytes(reading.png, reading.info) != static_cast<std::size_t>(w) * 4) {
        return decoded;
    }
    reading.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    reading.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) {
        reading.rows[y] = &reading.pixels[static_cast<std::size_t>(y) * w * 4];
    }
    png_read_image(reading.png, reading.rows.data());
    png_read_end(reading.png, nullptr);
    decoded.rgba = std::move(reading.pixels);
    decoded.width = static_cast<int>(w);
    decoded.height = static_cast<int>(h);
    return decoded;
}
