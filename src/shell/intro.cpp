// The intro dialogue: the father's lines, the rules of one frame of it, its picture and its own
// small event loop. Depends on SDL (events, swap, sleep), GL, the HUD font and quit_game.
#include "shell/intro.h"

#include <GL/gl.h>

#include "gfx/font.h"
#include "services/picture_size.h"
#include "shell/events.h"
#include "shell/screen.h"

const char* const intro_lines[intro_line_count + 1] = {
    "Oh hello there son!",
    "I didn't expect to see you up so early!",
    "I guess I can't hide it any longer...",
    "So I might as well give this to you now!",
    "Do you like it?",
    "It's that shotgun you always wanted!",
    "How about we go test it out downstairs.",
    "I have a fresh shipment of people...",
    "You know, the ones who hate my guts.",
    "Now I want you to show me your skills.",
    "When you're ready, just pull the lever.",
    "The farther you pull it, the further they fly!",
    "Try to be stylish!",
    "Style makes me very happy.",
    "You want a happy papa, don't you?",
    "I'll give you five minutes.",
    "How many can you bring to justice in that time?",
    "Go forth, Malvorn Jr.!",
    nullptr,
};

namespace {
// Lines stand 25 pixels apart; once the scroll settles the newest one sits 5 pixels above the
// bottom edge.
constexpr double line_spacing = 25.0;
constexpr double scroll_ease = 0.125;
constexpr double text_left = 10.0;
constexpr double bottom_margin = 5.0;
constexpr double line_scale = 12.0;
constexpr double prompt_x = 500.0, prompt_y = 450.0, prompt_scale = 20.0;
constexpr Uint32 frame_sleep_ms = 10;
}  // namespace

intro_input apply_intro_event(intro_state& state, const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) ++state.reveal_count;
            break;
        case SDL_QUIT:
            return intro_input::quit;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) return intro_input::quit;
            // Alt+Enter switches the screen, and the Alt pressed for it is no skip either.
            if (is_fullscreen_toggle(event)) return intro_input::toggle_fullscreen;
            if (is_alt_key(event)) break;
            state.skipped = true;
            break;
        default:
            break;
    }
    return intro_input::go_on;
}

void ease_intro_scroll(intro_state& state) {
    state.scroll += ((state.reveal_count + 1) * line_spacing - state.scroll) * scroll_ease;
}

bool intro_over(const intro_state& state) {
    // Clicks past the end of the table count as its end: eighteen or more clicks stop it.
    return state.reveal_count >= intro_line_count || !intro_lines[state.reveal_count];
}

void draw_intro(const intro_state& state, font& lettering) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, picture_width, 0.0, picture_height, -10.0, 10.0);  // y up, 0 at the bottom
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glColor3ub(255, 255, 255);
    glDisable(GL_TEXTURE_2D);

    // Line k stands at scroll + 5 - 25 (k + 1): the lines still to come lie below the window.
    glPushMatrix();
    glTranslated(text_left, state.scroll + bottom_margin, 0.0);
    glPushMatrix();
    for (int k = 0; intro_lines[k]; ++k) {
        glTranslated(0.0, -line_spacing, 0.0);
        glPushMatrix();
        glScaled(line_scale, line_scale, line_scale);
        lettering.draw(intro_lines[k]);
        glPopMatrix();
    }
    glPopMatrix();
    glPopMatrix();

    glColor3ub(255, 255, 255);
    glPushMatrix();
    glTranslated(prompt_x, prompt_y, 0.0);
    glScaled(prompt_scale, prompt_scale, prompt_scale);
    lettering.draw("CLICK");
    glPopMatrix();
}

void run_intro(font& lettering, const std::function<void()>& after_first_frame) {
    glPushMatrix();
    if (!intro_lines[0]) {
        glPopMatrix();
        after_first_frame();
        return;
    }
    intro_state state;
    for (bool first = true;; first = false) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (apply_intro_event(state, event)) {
                case intro_input::quit:
                    quit_game();
                case intro_input::toggle_fullscreen:
                    toggle_fullscreen();
                    break;
                case intro_input::go_on:
                    break;
            }
        }
        if (state.skipped) {  // nothing more is drawn
            if (first) after_first_frame();
            break;
        }
        ease_intro_scroll(state);
        draw_intro(state, lettering);
        SDL_GL_SwapBuffers();
        SDL_Delay(frame_sleep_ms);
        if (first) after_first_frame();
        if (intro_over(state)) break;
    }
    glPopMatrix();
}
