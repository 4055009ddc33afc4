// A real OpenGL context for drawing tests: one 640 x 480 window per test program, opened on
// first use (CTest sets SDL_VIDEODRIVER=offscreen, a Mesa context that needs no display; on
// Windows, a window on the desktop).
#pragma once

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdlib>

inline bool open_gl_window() {
    static bool opened = [] {
#ifndef _WIN32  // Windows' offscreen driver has no OpenGL: a real window there
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
#endif
        if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        return SDL_SetVideoMode(640, 480, 0, SDL_OPENGL) != nullptr;
    }();
    return opened;
}
