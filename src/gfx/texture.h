// One picture file as an OpenGL 2D texture with a full mipmap chain, plus a kept copy of the
// picture in system memory (padded to power-of-two sides, 32-bit RGBA) from which the GL texture
// is built again whenever its name stops denoting a texture. Depends on SDL 1.2, SDL_image,
// libpng, GL and GLU; load and bind need the GL context current, destruction does not.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

// A picture file decoded for a texture without a GL call: its own width x height pixels, four
// bytes R, G, B, A each, row after row. Empty when the file cannot be decoded.
struct texture_picture {
    // Any picture SDL_image reads, through SDL_image and SDL's surfaces: on the game thread.
    static texture_picture decode(const char* path);
    // The same pixels from libpng alone, for the kinds it gives as SDL_image does: RGB or RGBA,
    // 8 or 16 bits a sample, with no transparent colour. It makes no SDL call, so that another
    // thread may decode while SDL starts. Empty for a file of another kind (decode takes those)
    // and for one that cannot be read.
    static texture_picture decode_png_alone(const char* path);

    bool empty() const { return rgba.empty(); }

    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

class texture {
public:
    texture() = default;
    ~texture();  // frees the kept copy; never touches GL, so it is safe after the context is gone
    texture(const texture&) = delete;
    texture& operator=(const texture&) = delete;

    // Decodes the picture, makes the kept copy and the GL texture (mipmaps from the picture at its
    // own size). True when the texture has a GL name afterwards. Leaves GL_TEXTURE_2D enabled and
    // the new texture bound. A file that cannot be decoded leaves the texture as it was (empty,
    // for a new one) and touches no GL state.
    bool load(const char* path);
    // The same for a picture decoded beforehand, which the texture takes.
    bool load(texture_picture&& picture);

    // Enables 2D texturing and binds this texture, rebuilding it from the kept copy when its GL
    // name no longer denotes a texture; sets the filtering and wrapping on every call. An empty
    // texture does nothing at all.
    void bind();

    std::uint32_t gl_name = 0;  // the GL texture name; 0 until a texture is created
    // The kept copy, owned: W x H (the smallest powers of two not below the picture's sides), four
    // bytes R, G, B, A a pixel in memory, the picture in the top-left corner and transparent black
    // elsewhere. Null while the texture is empty.
    SDL_Surface* image = nullptr;
};
