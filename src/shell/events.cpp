// SDL's events as the frame's state takes them, and leaving the game. Depends on SDL, the frame's
// state and the screen's Alt+Enter.
#include "shell/events.h"

#include <cstdio>

#include "platform/platform.h"
#include "shell/screen.h"
#include "world/frame.h"

// Folds one SDL event at a time into the held flags and pointer position of the frame's state, and
// reports quitting or a fullscreen switch to the caller instead of acting on it. The flags are
// levels, not counts: a repeated press changes nothing, and a press and release applied back to
// back leave the flag false.
event_result apply_event(frame_state& state, const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) return event_result::quit;
            if (is_fullscreen_toggle(event)) return event_result::toggle_fullscreen;
            if (event.key.keysym.sym == SDLK_SPACE) state.space_held = true;
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_SPACE) state.space_held = false;
            break;
        case SDL_MOUSEMOTION:
            // Absolute window position, stored unclamped.
            state.mouse_x = event.motion.x;
            state.mouse_y = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) state.mouse_down = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) state.mouse_down = false;
            break;
        case SDL_QUIT:
            return event_result::quit;
        default:
            break;
    }
    return event_result::go_on;
}

bool asks_for_another_game(const SDL_Event& event) {
    // Alt+Enter arrives as a Return key press too, so it is ruled out first.
    return event.type == SDL_KEYDOWN && !is_fullscreen_toggle(event) &&
           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER);
}

void quit_game() {
    // Flushed while the process still runs, so buffered output does not depend on how end_process
    // ends it.
    std::fflush(stdout);
    SDL_Quit();
    end_process(0);
}
