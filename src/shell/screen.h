// How the game's 640 x 480 picture reaches the screen: a window of that size, a larger one, or
// the whole screen, switched with Alt+Enter at any time. The game always draws 640 x 480; the
// SDL 1.2 layer (sdl12-compat) draws it into a picture of that size, scales that picture to
// the window or the screen with its aspect kept (black bars where the shapes differ) and maps
// the pointer back into the game's pixels. Depends on SDL and the options.
#pragma once

#include <SDL/SDL.h>

struct options;

// Asks the SDL layer for a window `scale` times larger, before SDL starts. Nothing is asked
// without the option, and a value the player set in the environment is left as it is.
void ask_for_scaled_window(const options& chosen);

// Alt (either one) held with Enter (either one) pressed: switch between window and fullscreen.
bool is_fullscreen_toggle(const SDL_Event& event);

// An Alt key on its own: half of Alt+Enter, so it neither skips nor plays.
bool is_alt_key(const SDL_Event& event);

// Switches the open window to fullscreen or back. The GL context, and with it the textures,
// the font and every display list, stays as it is.
void toggle_fullscreen();
