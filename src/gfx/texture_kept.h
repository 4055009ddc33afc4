// Where a texture's kept copy lives, and how its pictures are decoded and sent to GL, on each
// platform: SDL surfaces through SDL_image on the desktop (texture_kept.cpp); in the browser
// (texture_kept_web.cpp) a block of our own described by an SDL_Surface record that SDL never
// sees, since emscripten's SDL keeps its surfaces as canvases, which cannot be locked beside a
// WebGL window. texture.cpp makes the textures from these.
#pragma once

#include <vector>

#include "gfx/texture.h"

// The kept copy of a whole picture, padded_width x padded_height pixels (at least the picture's
// own sides): transparent black everywhere, the picture's rows in the top-left corner. Null when
// there is no memory.
SDL_Surface* kept_copy_of(const texture_picture& picture, int padded_width, int padded_height);
void free_kept_copy(SDL_Surface* copy);
// The whole kept copy, W x H, as rows of exactly W pixels one after another.
std::vector<unsigned char> kept_pixels(SDL_Surface* copy);
// Fills the bound GL_TEXTURE_2D with the picture and its whole mipmap chain, whatever the
// caller's pixel-store settings.
void build_mipmaps(const std::vector<unsigned char>& rgba, int width, int height);
