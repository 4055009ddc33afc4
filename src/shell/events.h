// The player's events: SDL's keys, pointer and button turned into the frame's state, and leaving
// the game. Depends on SDL and the frame's state.
#pragma once

#include <SDL/SDL.h>

struct frame_state;

enum class event_result { go_on, quit, toggle_fullscreen };
// One event: Escape and closing the window quit; Alt+Enter asks to switch between window and
// fullscreen; Space, the pointer and the left button change the state; everything else is
// ignored.
event_result apply_event(frame_state& state, const SDL_Event& event);

// Enter alone (Alt+Enter switches to fullscreen): on the end screen, another game.
bool asks_for_another_game(const SDL_Event& event);

// Ends the process at once with status 0, from inside event handling (Escape, window closed).
[[noreturn]] void quit_game();
