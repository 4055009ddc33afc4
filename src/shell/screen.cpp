// The window's size and fullscreen, left to the SDL 1.2 layer: sdl12-compat draws an OpenGL
// game into a frame buffer object of the size the game asked for and, at each buffer swap,
// scales it into the window with its aspect kept, mapping the pointer back. Its window-scaling
// setting makes the window larger than the mode; fullscreen, at the start or toggled, fills the
// desktop with the same picture and keeps the GL context.
#include "shell/screen.h"

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "shell/options.h"

void ask_for_scaled_window(const options& chosen) {
    if (chosen.scale <= 1) return;
    set_environment_default("SDL12COMPAT_WINDOW_SCALING", std::to_string(chosen.scale));
}

bool is_fullscreen_toggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || !(event.key.keysym.mod & KMOD_ALT)) return false;
    return event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER;
}

bool is_alt_key(const SDL_Event& event) {
    return (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
           (event.key.keysym.sym == SDLK_LALT || event.key.keysym.sym == SDLK_RALT);
}

void toggle_fullscreen() {
    if (SDL_Surface* screen = SDL_GetVideoSurface()) SDL_WM_ToggleFullScreen(screen);
}
