// The game's window and its one choice by renderer: the multisample buffer. Depends on SDL and
// OpenGL.
#include "shell/window.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstring>
#include <initializer_list>

#include "shell/frame_draw.h"

namespace {
void drop_multisampling() {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}
}  // namespace

// A renderer that rasterises on the CPU pays for every multisample four times over and then
// resolves them: on Mesa's llvmpipe it halves the frame rate, and the game runs one step a frame.
bool software_renderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(renderer, name)) return true;
    }
    return false;
}

bool open_window(int bits_per_pixel) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    if (SDL_SetVideoMode(window_width, window_height, bits_per_pixel, SDL_OPENGL)) {
        if (!software_renderer()) return true;
        // Smooth edges cost a software renderer half its frames: open the window again without.
        drop_multisampling();
        return SDL_SetVideoMode(window_width, window_height, bits_per_pixel, SDL_OPENGL) != nullptr;
    }
    drop_multisampling();
    return SDL_SetVideoMode(window_width, window_height, bits_per_pixel, SDL_OPENGL) != nullptr;
}
