// Alt+Enter in play and in the intro, and what the game asks of the SDL layer before it starts:
// a larger window only with --scale, and never over the player's own setting.
#include "shell/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "portable.h"
#include "shell/events.h"
#include "shell/intro.h"
#include "shell/options.h"
#include "world/frame.h"

namespace {

// Fills in a key event as SDL would deliver it, with the state following from the type so that the
// two cannot disagree. mod is an int because flags joined with | are no longer an SDLMod, and C++
// needs the cast to turn them back.
SDL_Event key_event(Uint8 type, SDLKey sym, int mod) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = static_cast<SDLMod>(mod);
    return event;
}

SDL_Event press(SDLKey sym, int mod = KMOD_NONE) {
    return key_event(SDL_KEYDOWN, sym, mod);
}

struct toggle_case {
    SDL_Event event;
    bool toggles;
    const char* what;
};

TEST(FullscreenToggle, IsEitherAltWithEitherEnterPressed) {
    // Shift and NumLock beside Alt change nothing, so the modifiers have to be tested by their Alt
    // bits and not for equality. Letting go of Enter does not count, or one keystroke would switch
    // twice.
    const toggle_case cases[] = {
        {press(SDLK_RETURN, KMOD_LALT), true, "left Alt+Enter"},
        {press(SDLK_RETURN, KMOD_RALT), true, "right Alt+Enter"},
        {press(SDLK_KP_ENTER, KMOD_LALT), true, "Alt+keypad Enter"},
        {press(SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT | KMOD_NUM), true, "with Shift and NumLock"},
        {press(SDLK_RETURN), false, "Enter alone"},
        {press(SDLK_RETURN, KMOD_LCTRL), false, "Ctrl+Enter"},
        {key_event(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), false, "Enter let go"},
        {press(SDLK_SPACE, KMOD_LALT), false, "Alt+Space"},
        {press(SDLK_LALT, KMOD_LALT), false, "Alt alone"},
    };
    for (const toggle_case& c : cases)
        EXPECT_EQ(is_fullscreen_toggle(c.event), c.toggles) << c.what;
}

TEST(FullscreenToggle, InPlayItAsksForTheSwitchAndChangesNothingElse) {
    // One state goes through all the events, so a change made by any of them shows in the checks
    // that follow.
    frame_state state;
    state.mouse_x = 100;
    state.mouse_y = 200;
    EXPECT_EQ(apply_event(state, press(SDLK_RETURN, KMOD_LALT)), event_result::toggle_fullscreen);
    EXPECT_EQ(apply_event(state, press(SDLK_LALT, KMOD_LALT)), event_result::go_on);
    EXPECT_EQ(apply_event(state, press(SDLK_RETURN)), event_result::go_on);
    EXPECT_EQ(apply_event(state, press(SDLK_ESCAPE, KMOD_LALT)), event_result::quit);
    EXPECT_FALSE(state.space_held || state.mouse_down || state.lever_grabbed);
    EXPECT_EQ(state.mouse_x, 100);
    EXPECT_EQ(state.mouse_y, 200);

    // Space with Alt held still floods the room.
    EXPECT_EQ(apply_event(state, press(SDLK_SPACE, KMOD_LALT)), event_result::go_on);
    EXPECT_TRUE(state.space_held);
}

TEST(FullscreenToggle, InTheIntroAltAndAltEnterSkipNothing) {
    struct intro_case {
        SDL_Event event;
        intro_input result;
        bool skips;
        const char* what;
    };
    // Only the Alt key itself and Alt+Enter are exempt: Alt+A skips as any plain key press would
    // be expected to, and Escape quits without marking the intro as skipped.
    const intro_case cases[] = {
        {press(SDLK_LALT, KMOD_LALT), intro_input::go_on, false, "left Alt"},
        {press(SDLK_RALT, KMOD_RALT), intro_input::go_on, false, "right Alt"},
        {key_event(SDL_KEYUP, SDLK_LALT, KMOD_NONE), intro_input::go_on, false, "Alt let go"},
        {press(SDLK_RETURN, KMOD_LALT), intro_input::toggle_fullscreen, false, "Alt+Enter"},
        {press(SDLK_RETURN), intro_input::go_on, true, "Enter alone"},
        {press(SDLK_a, KMOD_LALT), intro_input::go_on, true, "Alt+A"},
        {press(SDLK_ESCAPE, KMOD_LALT), intro_input::quit, false, "Alt+Escape"},
    };
    for (const intro_case& c : cases) {
        // A fresh state for each case, because a skip recorded by one would show in the next.
        intro_state state;
        EXPECT_EQ(apply_intro_event(state, c.event), c.result) << c.what;
        EXPECT_EQ(state.skipped, c.skips) << c.what;
        EXPECT_EQ(state.reveal_count, 0) << c.what;
    }
}

// The window-scaling setting of the SDL layer, put back as it was after each test.
class ScaledWindow : public ::testing::Test {
protected:
    static constexpr const char* name = "SDL12COMPAT_WINDOW_SCALING";

    void SetUp() override {
        // Copied into a string before the variable is removed, since the pointer from getenv may
        // not outlast a change to the environment.
        if (const char* value = std::getenv(name)) saved = value;
        // Each test starts with nothing set, whatever the environment of the run holds.
        unsetenv(name);
    }
    void TearDown() override {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Reads the request back from the environment, where ask_for_scaled_window leaves it; nullopt
    // means that nothing was asked.
    static std::optional<std::string> asked() {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::optional<std::string> saved;
};

TEST_F(ScaledWindow, AskedForOnlyWithALargerScale) {
    options plain;
    ask_for_scaled_window(plain);
    EXPECT_EQ(asked(), std::nullopt) << "no option, nothing asked";

    options fullscreen;
    fullscreen.fullscreen = true;
    fullscreen.scale = 1;
    ask_for_scaled_window(fullscreen);
    EXPECT_EQ(asked(), std::nullopt) << "fullscreen needs no window scaling";

    for (int scale : {2, 3, 4}) {
        // A setting already present is left alone, so without this the round for 3 would still
        // find the "2" of the round before.
        unsetenv(name);
        options chosen;
        chosen.scale = scale;
        ask_for_scaled_window(chosen);
        EXPECT_EQ(asked(), std::to_string(scale));
    }
}

TEST_F(ScaledWindow, ThePlayersOwnSettingStays) {
    // No whole-number scale gives 2.5, so it cannot be mistaken for a value written by the call; a
    // scale of 4 would have left "4".
    setenv(name, "2.5", 1);
    options chosen;
    chosen.scale = 4;
    ask_for_scaled_window(chosen);
    EXPECT_EQ(asked(), "2.5");
}

}  // namespace
