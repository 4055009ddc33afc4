// One picture file as an OpenGL 2D texture with a full mipmap chain, plus a kept copy of the
// picture in system memory (padded to power-of-two sides, 32-bit RGBA) from which the GL texture
// is built again whenever its name stops denoting a texture. Depends on SDL 1.2, SDL_image, GL
// and GLU; load and bind need the GL context current, destruction does not.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

// A picture file decoded for a texture without a GL call, so that it can be made on another
// thread while the window opens: the texture's kept copy and the picture's own pixels. Empty when
// the file cannot be decoded. Moved, not copied; frees whatever it still holds.
class texture_picture {
public:
    texture_picture() = default;
    explicit texture_picture(const char* path);
    ~texture_picture();
    texture_picture(texture_picture&& other) noexcept;
    texture_picture& operator=(texture_picture&& other) noexcept;
    texture_picture(const texture_picture&) = delete;
    texture_picture& operator=(const texture_picture&) = delete;

    bool empty() const { return image == nullptr; }

private:
    friend class texture;
    SDL_Surface* image = nullptr;     // the kept copy, as texture::image describes it
    std::vector<unsigned char> rgba;  // the picture's own width x height pixels, R G B A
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
