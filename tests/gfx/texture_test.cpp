// Textures on a real GL context: the padded kept copy for several picture layouts, the first GL
// texture spanning the whole picture, binds that build nothing, a lost GL name rebuilt from the
// kept copy, and empty textures (never loaded, or whose file is missing or broken) that change no
// GL state. The pictures are PNG files written by the test itself, so every pixel is known.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/texture.h"
#include "gl_window.h"
#include "portable.h"

namespace {

// ---- a small PNG writer: stored (uncompressed) deflate blocks, every row with filter 0 ----------
enum class png_kind { rgb = 2, palette = 3, rgba = 6 };

std::uint32_t png_crc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void put_be32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put_be32(out, png_crc(typed));
}

std::string zlib_stored(const std::string& raw) {
    std::string out = "\x78\x01";
    constexpr size_t max_block = 65535;
    size_t at = 0;
    do {
        const size_t length = std::min(max_block, raw.size() - at);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(out, (b << 16) | a);
    return out;
}

// samples: 3 bytes a pixel for rgb, 4 for rgba, 1 palette index for palette.
std::string png_bytes(int width, int height, png_kind kind,
                      const std::vector<std::uint8_t>& samples,
                      const std::vector<std::uint8_t>& palette_rgb = {}) {
    const int channels = kind == png_kind::rgb ? 3 : kind == png_kind::rgba ? 4 : 1;
    std::string header;
    put_be32(header, static_cast<std::uint32_t>(width));
    put_be32(header, static_cast<std::uint32_t>(height));
    header += '\x08';  // bit depth
    header += static_cast<char>(kind);
    header += std::string(3, '\0');  // compression, filter, interlace
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        const size_t row = static_cast<size_t>(y) * width * channels;
        raw.append(samples.begin() + row, samples.begin() + row + width * channels);
    }
    std::string out = "\x89PNG\r\n\x1a\n";
    put_chunk(out, "IHDR", header);
    if (kind == png_kind::palette) {
        put_chunk(out, "PLTE", std::string(palette_rgb.begin(), palette_rgb.end()));
    }
    put_chunk(out, "IDAT", zlib_stored(raw));
    put_chunk(out, "IEND", "");
    return out;
}

// Files named for this process: CTest runs the tests of one fixture side by side, each in a
// process of its own, and one would otherwise read the file another is rewriting. Removed at exit.
std::string write_file(const std::string& name, const std::string& bytes) {
    static struct written_files {
        std::vector<std::string> paths;
        ~written_files() {
            for (const std::string& path : paths) std::remove(path.c_str());
        }
    } written;
    const std::string path =
        testing::TempDir() + "texture_test_" + std::to_string(getpid()) + "_" + name;
    written.paths.push_back(path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// ---- pictures with known pixels -----------------------------------------------------------------
struct picture {
    int width, height;
    std::vector<std::uint8_t> rgba;  // what the picture means, four bytes a pixel
    std::string png;
};

std::uint8_t pattern(int x, int y, int channel) {
    return static_cast<std::uint8_t>(x * 37 + y * 11 + channel * 71);
}

picture make_picture(int width, int height, png_kind kind) {
    picture made{width, height, {}, {}};
    std::vector<std::uint8_t> samples, palette;
    if (kind == png_kind::palette) {
        for (int entry = 0; entry < 256; ++entry) {
            for (int channel = 0; channel < 3; ++channel)
                palette.push_back(pattern(entry, 5, channel));
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (kind == png_kind::palette) {
                const std::uint8_t entry = static_cast<std::uint8_t>(x * 7 + y * 3);
                samples.push_back(entry);
                for (int channel = 0; channel < 3; ++channel) {
                    made.rgba.push_back(palette[entry * 3 + channel]);
                }
                made.rgba.push_back(255);
                continue;
            }
            for (int channel = 0; channel < 3; ++channel) {
                samples.push_back(pattern(x, y, channel));
                made.rgba.push_back(pattern(x, y, channel));
            }
            const std::uint8_t alpha = kind == png_kind::rgba ? pattern(x, y, 3) : 255;
            if (kind == png_kind::rgba) samples.push_back(alpha);
            made.rgba.push_back(alpha);
        }
    }
    made.png = png_bytes(width, height, kind, samples, palette);
    return made;
}

picture uniform_picture(int width, int height, std::vector<std::uint8_t> colour) {
    picture made{width, height, {}, {}};
    for (int i = 0; i < width * height; ++i) {
        made.rgba.insert(made.rgba.end(), colour.begin(), colour.end());
    }
    made.png = png_bytes(width, height, png_kind::rgba, made.rgba);
    return made;
}

// ---- reading GL back
// ------------------------------------------------------------------------------
struct level {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

level bound_level(int number) {
    level read;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, number, GL_TEXTURE_WIDTH, &read.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, number, GL_TEXTURE_HEIGHT, &read.height);
    read.rgba.resize(static_cast<size_t>(read.width) * read.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!read.rgba.empty()) {
        glGetTexImage(GL_TEXTURE_2D, number, GL_RGBA, GL_UNSIGNED_BYTE, read.rgba.data());
    }
    return read;
}

std::vector<std::uint8_t> kept_pixel(const texture& t, int x, int y) {
    const auto* bytes =
        static_cast<const std::uint8_t*>(t.image->pixels) + y * t.image->pitch + x * 4;
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::vector<std::uint8_t> picture_pixel(const picture& p, int x, int y) {
    const auto at = p.rgba.begin() + (static_cast<size_t>(y) * p.width + x) * 4;
    return {at, at + 4};
}

int bound_parameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

int bound_name() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

class textures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (open_gl_window()) IMG_Init(IMG_INIT_PNG);
    }
    void SetUp() override {
        ASSERT_TRUE(open_gl_window()) << SDL_GetError();
        while (glGetError() != GL_NO_ERROR) {
        }
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

// ---- the kept copy ------------------------------------------------------------------------------
struct layout_case {
    const char* name;
    int width, height;
    png_kind kind;
    int padded_width, padded_height;
};

TEST_F(textures, kept_copy_holds_the_picture_top_left_and_transparent_black_elsewhere) {
    const layout_case cases[] = {
        {"rgba_64x64", 64, 64, png_kind::rgba, 64, 64},
        {"rgba_100x50", 100, 50, png_kind::rgba, 128, 64},
        {"rgb_3x5", 3, 5, png_kind::rgb, 4, 8},  // three bytes a pixel: comes out opaque
        {"palette_5x3", 5, 3, png_kind::palette, 8, 4},
        {"rgba_1x1", 1, 1, png_kind::rgba, 1, 1},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        const picture p = make_picture(c.width, c.height, c.kind);
        texture t;
        ASSERT_TRUE(t.load(write_file(std::string(c.name) + ".png", p.png).c_str()));
        ASSERT_NE(t.image, nullptr);
        EXPECT_NE(t.gl_name, 0u);
        ASSERT_EQ(t.image->w, c.padded_width);
        ASSERT_EQ(t.image->h, c.padded_height);
        ASSERT_EQ(t.image->format->BytesPerPixel, 4);
        int wrong = 0;
        for (int y = 0; y < c.padded_height; ++y) {
            for (int x = 0; x < c.padded_width; ++x) {
                const bool inside = x < c.width && y < c.height;
                const std::vector<std::uint8_t> want =
                    inside ? picture_pixel(p, x, y) : std::vector<std::uint8_t>{0, 0, 0, 0};
                if (kept_pixel(t, x, y) != want && ++wrong <= 3) {
                    ADD_FAILURE() << "kept pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        if (c.width == c.padded_width && c.height == c.padded_height) {
            // Power-of-two sides need no scaling: the GL texture is the picture exactly.
            const level top = bound_level(0);
            EXPECT_EQ(top.width, c.width);
            EXPECT_EQ(top.height, c.height);
            EXPECT_EQ(top.rgba, p.rgba);
        }
    }
}

// The game decodes its pictures with libpng alone on a second thread while the window opens: for
// the kinds it takes, the pixels are SDL_image's, byte for byte; other kinds are left to SDL_image.
TEST_F(textures, libpng_alone_gives_the_pixels_sdl_image_gives_or_none) {
    struct kind_case {
        const char* name;
        int width, height;
        png_kind kind;
        bool taken;
    };
    const kind_case cases[] = {
        {"rgba", 100, 50, png_kind::rgba, true},
        {"rgb", 3, 5, png_kind::rgb, true},
        {"palette", 5, 3, png_kind::palette, false},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_file(std::string("alone_") + c.name + ".png",
                                            make_picture(c.width, c.height, c.kind).png);
        const texture_picture alone = texture_picture::decode_png_alone(path.c_str());
        const texture_picture by_sdl = texture_picture::decode(path.c_str());
        ASSERT_FALSE(by_sdl.empty());
        EXPECT_EQ(by_sdl.width, c.width);
        EXPECT_EQ(by_sdl.height, c.height);
        if (!c.taken) {
            EXPECT_TRUE(alone.empty());
            continue;
        }
        EXPECT_EQ(alone.width, by_sdl.width);
        EXPECT_EQ(alone.height, by_sdl.height);
        EXPECT_EQ(alone.rgba, by_sdl.rgba);
    }

    // A file cut short, one that is no picture, and none at all: nothing, and no crash.
    const std::string whole = make_picture(16, 16, png_kind::rgba).png;
    for (const auto& [name, bytes] :
         {std::pair<const char*, std::string>{"cut", whole.substr(0, whole.size() / 2)},
          {"text", std::string("not a picture at all")}}) {
        SCOPED_TRACE(name);
        const std::string path = write_file(std::string("alone_") + name + ".png", bytes);
        EXPECT_TRUE(texture_picture::decode_png_alone(path.c_str()).empty());
    }
    EXPECT_TRUE(texture_picture::decode_png_alone((whole + ".missing").c_str()).empty());
    EXPECT_TRUE(texture_picture::decode_png_alone(nullptr).empty());
}

TEST_F(textures, a_picture_decoded_beforehand_makes_the_same_texture) {
    // A picture decoded without GL and made into a texture later: the kept copy and every mipmap
    // level must come out as a load from the file gives.
    const picture p = make_picture(100, 50, png_kind::rgba);
    const std::string path = write_file("decoded_ahead.png", p.png);
    texture_picture decoded = texture_picture::decode_png_alone(path.c_str());
    ASSERT_FALSE(decoded.empty());

    texture from_file, from_picture;
    ASSERT_TRUE(from_file.load(path.c_str()));
    std::vector<level> file_levels;
    for (int i = 0; i < 8; ++i) file_levels.push_back(bound_level(i));
    ASSERT_TRUE(from_picture.load(std::move(decoded)));
    EXPECT_TRUE(decoded.empty());  // the texture took it
    EXPECT_NE(from_picture.gl_name, from_file.gl_name);
    for (int i = 0; i < 8; ++i) {
        const level got = bound_level(i);
        EXPECT_EQ(got.width, file_levels[i].width) << "level " << i;
        EXPECT_EQ(got.rgba, file_levels[i].rgba) << "level " << i;
    }
    ASSERT_NE(from_picture.image, nullptr);
    ASSERT_EQ(from_picture.image->h, from_file.image->h);
    for (int y = 0; y < from_file.image->h; ++y) {
        EXPECT_EQ(std::memcmp(static_cast<const char*>(from_picture.image->pixels) +
                                  y * from_picture.image->pitch,
                              static_cast<const char*>(from_file.image->pixels) +
                                  y * from_file.image->pitch,
                              static_cast<size_t>(from_file.image->w) * 4),
                  0)
            << "kept row " << y;
    }

    // A file that cannot be decoded gives an empty picture, which loads nothing.
    texture_picture missing = texture_picture::decode((path + ".missing").c_str());
    EXPECT_TRUE(missing.empty());
    texture untouched;
    EXPECT_FALSE(untouched.load(std::move(missing)));
    EXPECT_EQ(untouched.gl_name, 0u);
    EXPECT_EQ(untouched.image, nullptr);
}

// A uniform opaque 100 x 50 picture: GLU scales it to 128 x 64, so a texture built from the
// picture is that colour in every texel, while one built from the kept copy has black corners.
class first_texture : public textures {
protected:
    const std::vector<std::uint8_t> colour = {200, 100, 50, 255};
    const std::vector<std::uint8_t> clear = {0, 0, 0, 0};
    const picture p = uniform_picture(100, 50, colour);
    texture t;
    void SetUp() override {
        textures::SetUp();
        ASSERT_TRUE(t.load(write_file("uniform_100x50.png", p.png).c_str()));
    }
    static std::vector<std::uint8_t> texel(const level& l, int x, int y) {
        const auto at = l.rgba.begin() + (static_cast<size_t>(y) * l.width + x) * 4;
        return {at, at + 4};
    }
};

TEST_F(first_texture, load_builds_from_the_whole_picture_and_sets_no_parameters) {
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(bound_name(), static_cast<int>(t.gl_name));
    const level top = bound_level(0);
    ASSERT_EQ(top.width, 128);
    ASSERT_EQ(top.height, 64);
    EXPECT_EQ(texel(top, 0, 0), colour);
    EXPECT_EQ(texel(top, 127, 63), colour);  // the picture spans coordinates 0 to 1
    EXPECT_EQ(bound_level(7).width, 1);      // the whole mipmap chain down to 1 x 1
    EXPECT_EQ(bound_parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);  // GL defaults
    EXPECT_EQ(bound_parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(first_texture, two_binds_only_bind_and_set_the_four_parameters) {
    const std::uint32_t loaded_name = t.gl_name;
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    t.bind();
    t.bind();
    EXPECT_EQ(t.gl_name, loaded_name);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(bound_name(), static_cast<int>(loaded_name));
    EXPECT_EQ(texel(bound_level(0), 127, 63), colour);  // still the first texture, not rebuilt
    EXPECT_EQ(bound_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(bound_parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(bound_parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(bound_parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
}

TEST_F(first_texture, a_lost_name_is_rebuilt_from_the_kept_copy) {
    GLuint lost = t.gl_name;
    glDeleteTextures(1, &lost);
    glDisable(GL_TEXTURE_2D);
    t.bind();
    EXPECT_TRUE(glIsTexture(t.gl_name));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(bound_name(), static_cast<int>(t.gl_name));
    const level top = bound_level(0);
    ASSERT_EQ(top.width, 128);
    ASSERT_EQ(top.height, 64);
    EXPECT_EQ(texel(top, 99, 49), colour);  // the picture now covers only 0..100/128, 0..50/64
    EXPECT_EQ(texel(top, 100, 0), clear);
    EXPECT_EQ(texel(top, 0, 50), clear);
    EXPECT_EQ(texel(top, 127, 63), clear);
    EXPECT_EQ(bound_level(7).width, 1);
    EXPECT_EQ(bound_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);

    const std::uint32_t rebuilt = t.gl_name;
    t.bind();
    EXPECT_EQ(t.gl_name, rebuilt);  // loaded again: the next bind builds nothing
}

// ---- empty textures
// -------------------------------------------------------------------------------
TEST_F(textures, an_empty_texture_changes_no_gl_state) {
    const std::string valid = make_picture(4, 4, png_kind::rgba).png;
    enum class file { none, missing, written };
    const struct {
        const char* name;
        file kind;
        std::string bytes;
    } cases[] = {
        {"never loaded", file::none, ""},
        {"missing file", file::missing, ""},
        {"empty file", file::written, ""},
        {"not a picture", file::written, "# just some text\n"},
        {"truncated png", file::written, valid.substr(0, valid.size() / 2)},
        {"png signature only", file::written, valid.substr(0, 8)},
    };
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glDisable(GL_TEXTURE_2D);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        texture t;
        if (c.kind != file::none) {
            std::string path = testing::TempDir() + "texture_test_absent.png";
            std::remove(path.c_str());
            if (c.kind == file::written) path = write_file("broken.png", c.bytes);
            EXPECT_FALSE(t.load(path.c_str()));
            // A failed load touches no GL state either.
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_EQ(bound_name(), static_cast<int>(other));
        }
        EXPECT_EQ(t.gl_name, 0u);
        EXPECT_EQ(t.image, nullptr);
        t.bind();
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(bound_name(), static_cast<int>(other));
        EXPECT_EQ(bound_parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(bound_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    }
    glDeleteTextures(1, &other);
}

// The game's textures are process-wide objects destroyed at exit, after SDL and the GL context
// are gone. This runs that exit order for real in a child process: SDL quits, then the destructor
// frees the kept copy; the child must exit with 0 (in the sanitizer build: with no memory error).
// The child starts with leak checking off, as SDL and the GL driver leave blocks behind at quit.
TEST(texture_lifetime, kept_copy_is_freed_safely_after_sdl_quit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = write_file("late.png", make_picture(8, 8, png_kind::rgba).png);
    const char* outer = std::getenv("ASAN_OPTIONS");
    const std::string saved = outer ? outer : "";
    setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    EXPECT_EXIT(
        {
            static texture late;
            if (!open_gl_window() || !late.load(path.c_str()) || !late.image) std::exit(3);
            SDL_Quit();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    if (outer) {
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
}

}  // namespace
