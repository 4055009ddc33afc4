// The game's window and its one choice by renderer: the multisample buffer. Depends on SDL and
// OpenGL.
#include "shell/window.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "gfx/gl_entry.h"
#include "gfx/renderer.h"
#include "services/picture_size.h"

namespace {
constexpr int display_attempts = 4;      // a reset drops one greeting; two in a row are rare
constexpr Uint32 display_retry_ms = 50;  // a try made during the reset waits for its end

// With no display to reach, SDL falls back to a video driver that draws nowhere; the game would
// then play on unseen. Such a driver counts only when it was asked for by name.
bool on_a_real_display() {
    char name[32] = "";
    if (!SDL_VideoDriverName(name, sizeof name)) return false;
    if (std::strcmp(name, "offscreen") != 0 && std::strcmp(name, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strcmp(asked, name) == 0;
}

void drop_multisampling() {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}
}  // namespace

bool start_video() {
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && on_a_real_display()) return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (attempt == display_attempts) return false;
        SDL_Delay(display_retry_ms);
    }
}

bool open_window(int bits_per_pixel) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    if (SDL_SetVideoMode(picture_width, picture_height, bits_per_pixel, SDL_OPENGL)) {
        if (!start_gl_layer()) return false;
        if (!software_renderer()) return true;
        // A renderer that rasterises on the CPU pays for every multisample four times over and
        // then resolves them, and the game runs one step a frame (bench/README.md has the cost):
        // open the window again without.
        drop_multisampling();
        return SDL_SetVideoMode(picture_width, picture_height, bits_per_pixel, SDL_OPENGL) !=
               nullptr;
    }
    drop_multisampling();
    return SDL_SetVideoMode(picture_width, picture_height, bits_per_pixel, SDL_OPENGL) != nullptr;
}
