// The intro dialogue: the father's eighteen lines at the bottom of a black screen, one more for
// every left click, scrolling up, with CLICK in the top right corner. It has its own event loop
// and runs once, after the world is built and before the game clock starts. The rules of a frame
// (the events, the scroll, the stop) are plain functions, so tests can drive the dialogue with
// SDL_Event records and no window. Depends on SDL, GL, the HUD font and quit_game.
#pragma once

#include <functional>

#include <SDL/SDL.h>

class font;

// The father's lines in the order they appear, ended by a null entry.
constexpr int intro_line_count = 18;
extern const char* const intro_lines[intro_line_count + 1];

struct intro_state {
    int reveal_count = 0;  // left clicks so far
    double scroll = 0.0;   // eased vertical offset of the text, in pixels
    bool skipped = false;  // a key other than Escape or Alt was pressed this frame
};

enum class intro_input { go_on, quit, toggle_fullscreen };

// One event of a frame: a left press reveals a line (several a frame all count), Escape or
// closing the window asks to quit, Alt+Enter asks to switch between window and fullscreen, any
// other key but Alt skips the rest; everything else is ignored.
intro_input apply_intro_event(intro_state& state, const SDL_Event& event);

// Each frame covers an eighth of the remaining way to 25 pixels per revealed line.
void ease_intro_scroll(intro_state& state);

// The dialogue ends after the frame in which the line after the last was asked for.
bool intro_over(const intro_state& state);

// One frame's picture, without the buffer swap: its own projection (y up, origin at the bottom
// left), the lines stacked up from the scroll, and CLICK.
void draw_intro(const intro_state& state, font& lettering);

// Plays the dialogue until the eighteenth click or a key; ends the process on Escape or when the
// window is closed. after_first_frame runs once, when the first frame is on its way to the screen
// (or at once, when the intro shows nothing).
void run_intro(font& lettering, const std::function<void()>& after_first_frame);
