// The player's events as the frame's state takes them: only the game's keys and the left button
// count.
#include <gtest/gtest.h>

#include "shell/events.h"
#include "world/frame.h"

namespace {

// The event starts zeroed, so no modifier is held; the Alt+Enter case sets its own afterwards.
SDL_Event key(Uint8 type, SDLKey sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
}

// The position differs from the 300, 400 of the motion event below, so a button event that moved
// the pointer would show.
SDL_Event button(Uint8 type, Uint8 which) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.x = 111;
    event.button.y = 222;
    return event;
}

TEST(Events, OnlyTheGamesKeysAndTheLeftButtonCount) {
    // One state runs through the whole test, so each step starts from what the step before left.
    frame_state state;
    EXPECT_EQ(apply_event(state, key(SDL_KEYDOWN, SDLK_ESCAPE)), event_result::quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(apply_event(state, quit), event_result::quit);

    EXPECT_EQ(apply_event(state, key(SDL_KEYDOWN, SDLK_SPACE)), event_result::go_on);
    EXPECT_TRUE(state.space_held);
    apply_event(state, key(SDL_KEYUP, SDLK_SPACE));
    EXPECT_FALSE(state.space_held);
    // Sent once space is up again, so a letter mistaken for space would set space_held.
    apply_event(state, key(SDL_KEYDOWN, SDLK_a));
    EXPECT_FALSE(state.space_held);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 400;
    apply_event(state, motion);
    EXPECT_EQ(state.mouse_x, 300);
    EXPECT_EQ(state.mouse_y, 400);

    apply_event(state, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(state.mouse_down);
    apply_event(state, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_TRUE(state.mouse_down);
    EXPECT_EQ(state.mouse_x, 300) << "a button event does not move the pointer";
    // Sent while the left button is held: releasing another button must not let go of it.
    apply_event(state, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE));
    EXPECT_TRUE(state.mouse_down);
    apply_event(state, button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(state.mouse_down);
}

// Enter asks for another game and changes nothing else; Alt+Enter still switches to
// fullscreen, and a click asks nothing.
TEST(Events, EnterAsksForAnotherGameAndAltEnterStillSwitches) {
    // Both the main Enter and the keypad's count, on the press only; a release that counted too
    // would ask twice for one stroke.
    EXPECT_TRUE(asks_for_another_game(key(SDL_KEYDOWN, SDLK_RETURN)));
    EXPECT_TRUE(asks_for_another_game(key(SDL_KEYDOWN, SDLK_KP_ENTER)));
    EXPECT_FALSE(asks_for_another_game(key(SDL_KEYUP, SDLK_RETURN)));
    EXPECT_FALSE(asks_for_another_game(key(SDL_KEYDOWN, SDLK_SPACE)));
    SDL_Event alt_enter = key(SDL_KEYDOWN, SDLK_RETURN);
    // The same key press as the accepted one above, with the modifier as the only difference.
    alt_enter.key.keysym.mod = KMOD_LALT;
    EXPECT_FALSE(asks_for_another_game(alt_enter));
    EXPECT_FALSE(asks_for_another_game(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)));
    frame_state state;
    // apply_event must let Enter pass without quitting; the question of another game is asked
    // separately.
    EXPECT_EQ(apply_event(state, key(SDL_KEYDOWN, SDLK_RETURN)), event_result::go_on);
    EXPECT_FALSE(state.space_held || state.mouse_down);
}

}  // namespace
