// The intro dialogue: its frame rules fed with SDL_Event records, its picture read back through
// feedback mode, and the real event loop driven by events pushed into SDL's queue.
#include "shell/intro.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gl_window.h"
#include "text_feedback.h"

namespace {

// The game's font, loaded once for the test program.
font& hud_font() {
    // A local static is built at the first call, and each caller gets the same font, so the one
    // load in SetUp serves every picture test.
    static font lettering;
    return lettering;
}

SDL_Event button_press(Uint8 button) {
    // SDL_Event is a union whose records all begin with the type, so e.type and e.button.type name
    // the same byte; the zeroing leaves the unset fields at 0.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.state = SDL_PRESSED;
    e.button.x = 300;
    e.button.y = 200;
    return e;
}
SDL_Event left_click() {
    return button_press(SDL_BUTTON_LEFT);
}

SDL_Event key_press(SDLKey key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

// For events of which only the type matters.
SDL_Event of_type(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One frame of the dialogue's rules: the events, then (unless skipped) the scroll. Returns
// whether the frame asked to quit.
bool run_frame(intro_state& state, const std::vector<SDL_Event>& events) {
    // The state outlives the frame, so a skip from an earlier frame must be cleared before this
    // frame's events are applied.
    state.skipped = false;
    for (const SDL_Event& e : events) {
        // Quitting ends the frame at once: later events are not applied and nothing scrolls.
        if (apply_intro_event(state, e) == intro_input::quit) return true;
    }
    // The scroll comes after all the events, so it eases towards the place set by the frame's
    // final count of clicks.
    if (!state.skipped) ease_intro_scroll(state);
    return false;
}

TEST(IntroRules, SeventeenClicksShowEveryLineAndTheEighteenthEndsIt) {
    ASSERT_EQ(intro_lines[intro_line_count], nullptr);
    intro_state state;
    EXPECT_FALSE(intro_over(state));
    for (int click = 1; click <= 17; ++click) {
        EXPECT_FALSE(run_frame(state, {left_click()}));
        EXPECT_FALSE(intro_over(state)) << "after click " << click;
        // An ASSERT, since a null here would later be made into a std::string.
        ASSERT_NE(intro_lines[state.reveal_count], nullptr);
    }
    EXPECT_EQ(std::string(intro_lines[state.reveal_count]), "Go forth, Malvorn Jr.!");
    run_frame(state, {left_click()});
    EXPECT_TRUE(intro_over(state));
}

TEST(IntroRules, EveryLeftPressOfAFrameCounts) {
    // The counts past 18 show that clicks are not capped and that the dialogue is over from 18 on,
    // not at 18 alone: 19 clicks in one frame step over the boundary and must still end it.
    for (int clicks : {2, 17, 18, 19, 40}) {
        intro_state state;
        run_frame(state, std::vector<SDL_Event>(static_cast<size_t>(clicks), left_click()));
        EXPECT_EQ(state.reveal_count, clicks);
        EXPECT_EQ(intro_over(state), clicks >= 18) << clicks << " clicks in one frame";
    }
}

TEST(IntroRules, OtherButtonsAndEventsChangeNothing) {
    // A left click in all but its type, so only the type can be the reason it is ignored.
    SDL_Event release = left_click();
    release.type = SDL_MOUSEBUTTONUP;
    release.button.type = SDL_MOUSEBUTTONUP;
    SDL_Event key_release = key_press(SDLK_a);
    key_release.type = SDL_KEYUP;
    key_release.key.type = SDL_KEYUP;
    intro_state state;
    for (const SDL_Event& e :
         {button_press(SDL_BUTTON_RIGHT), button_press(SDL_BUTTON_MIDDLE), release, key_release,
          of_type(SDL_MOUSEMOTION), of_type(SDL_ACTIVEEVENT)}) {
        EXPECT_EQ(apply_intro_event(state, e), intro_input::go_on);
    }
    EXPECT_EQ(state.reveal_count, 0);
    EXPECT_FALSE(state.skipped);
}

TEST(IntroRules, AnyKeyButEscapeSkipsAndEscapeOrClosingQuits) {
    // Shift is among the keys because a modifier pressed alone skips too. Each key gets a fresh
    // state, as skipped would otherwise stay set from the key before.
    for (SDLKey key : {SDLK_a, SDLK_SPACE, SDLK_RETURN, SDLK_F1, SDLK_LSHIFT}) {
        intro_state state;
        EXPECT_EQ(apply_intro_event(state, key_press(key)), intro_input::go_on) << key;
        EXPECT_TRUE(state.skipped) << key;
    }
    intro_state state;
    EXPECT_EQ(apply_intro_event(state, key_press(SDLK_ESCAPE)), intro_input::quit);
    EXPECT_EQ(apply_intro_event(state, of_type(SDL_QUIT)), intro_input::quit);
    // Quitting is told by the return value alone and does not also count as a skip.
    EXPECT_FALSE(state.skipped);

    // A skipped frame does not scroll.
    intro_state skipped;
    // The click would move the goal to 50, yet the key after it in the same frame keeps the scroll
    // at exactly 0.
    run_frame(skipped, {left_click(), key_press(SDLK_a)});
    EXPECT_EQ(skipped.scroll, 0.0);
}

TEST(IntroRules, TheScrollCoversAnEighthOfTheWayToTwentyFivePixelsALine) {
    intro_state state;
    for (int frame = 1; frame <= 5; ++frame) {
        run_frame(state, {});
        // The goal is 25 * (reveal_count + 1), so 25 with no click. Each frame leaves 7/8 of the
        // remaining way: 3.125 after the first frame, 5.859375 after the second.
        EXPECT_NEAR(state.scroll, 25.0 * (1.0 - std::pow(0.875, frame)), 1e-12) << frame;
    }
    state.scroll = 0;
    run_frame(state, {left_click(), left_click()});
    // Two clicks put the goal at 75, and a single frame covers an eighth of that, 9.375: the
    // clicks of a frame share one scroll step.
    EXPECT_DOUBLE_EQ(state.scroll, 75.0 * 0.125);
    for (int frame = 0; frame < 400; ++frame) run_frame(state, {});
    EXPECT_NEAR(state.scroll, 75.0, 1e-9);
}

// ---- the picture -----------------------------------------------------------------------------
const std::string font_path = std::string(PITFLING_DATA_DIR) + "/fonts/Skir.ttf";

bool inside_window(double x, double y) {
    // The bounds are strict, because a segment cut by the window ends on the edge itself and has
    // to be left out.
    return x > 0 && x < 640 && y > 0 && y < 480;
}

// The segments of the dialogue that lie wholly inside the window (the window's edges cut the
// others, and feedback hands those back cut).
std::vector<window_segment> expected_picture(const intro_state& state) {
    std::vector<window_segment> all;
    // Walks every line, not just those revealed: with the scroll settled, the newest line has its
    // baseline at 5 and the next one at -20, so the window's filter below drops what is still
    // hidden.
    for (int k = 0; intro_lines[k]; ++k) {
        const double baseline = state.scroll + 5 - 25 * (k + 1);
        const auto line = expected_text_segments(hud_font(), intro_lines[k], 10, baseline, 12, 12);
        all.insert(all.end(), line.begin(), line.end());
    }
    // The prompt does not depend on the scroll.
    const auto prompt = expected_text_segments(hud_font(), "CLICK", 500, 450, 20, 20);
    all.insert(all.end(), prompt.begin(), prompt.end());
    std::vector<window_segment> inside;
    for (const window_segment& s : all) {
        if (inside_window(s.from.x, s.from.y) && inside_window(s.to.x, s.to.y)) inside.push_back(s);
    }
    return inside;
}

std::vector<fed_primitive> inside(const std::vector<fed_primitive>& drawn) {
    std::vector<fed_primitive> kept;
    for (const fed_primitive& p : drawn) {
        bool in = true;
        // One vertex outside drops the whole primitive, the same rule expected_picture applies to
        // its segments, so both sides of the comparison lose the same ones.
        for (const fed_vertex& v : p.vertices) in = in && inside_window(v.x, v.y);
        if (in) kept.push_back(p);
    }
    return kept;
}

void drain_events() {
    SDL_Event e;
    // Takes whatever opening the window or an earlier test left in the queue, which run_intro
    // would otherwise read as the player's input.
    while (SDL_PollEvent(&e)) {
    }
}

class IntroPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_gl_window());
        // The static loads the font once per process and keeps the result, so after a failed load
        // every later picture test stops here too.
        static const int loaded = hud_font().load(font_path.c_str());
        ASSERT_EQ(loaded, 0);
        // Lighting and texturing are switched on so that the checks after drawing can tell that
        // draw_intro switched them off.
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drain_events();
    }
    void TearDown() override {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
    }
};

TEST_F(IntroPicture, LinesStackUpFromTheBottomWithClickInTheCorner) {
    // Two settled scrolls (450 is 25 * 18, 150 is 25 * 6), the very first frame, and one caught on
    // its way to 250.
    for (const intro_state& state : {intro_state{17, 450.0, false}, intro_state{5, 150.0, false},
                                     intro_state{0, 3.125, false}, intro_state{9, 201.7, false}}) {
        const auto drawn = record_feedback([&] { draw_intro(state, hud_font()); });
        const auto expected = expected_picture(state);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(compare_segments(inside(drawn), expected), "")
            << state.reveal_count << " clicks, scroll " << state.scroll;
        for (const fed_primitive& line : drawn) {
            // Colour components reach at most 1, so a sum of 3 means white.
            EXPECT_NEAR(line.vertices[0].r + line.vertices[0].g + line.vertices[0].b, 3.0, 1e-3);
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Clear components lie between 0 and 1, so a sum of 0 means each is 0: opaque black.
    EXPECT_EQ(clear[0] + clear[1] + clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
}

TEST_F(IntroPicture, SettledLinesSitTwentyFivePixelsApartTheNewestFiveAboveTheBottom) {
    // With all lines shown and the scroll settled, the first glyph of line k starts at
    // (10, 430 - 25 k), line 17 on y = 5.
    intro_state state{17, 450.0, false};
    const auto drawn = record_feedback([&] { draw_intro(state, hud_font()); });
    size_t at = 0;
    for (int k = 0; k < intro_line_count; ++k) {
        const contour& first = hud_font().glyph_for(intro_lines[k][0])->contours.at(0);
        // 12 / 1100 scales the glyph's own units to the line's size. For k = 17 the baseline is
        // 430 - 425 = 5.
        const double x = 10 + 12 * first[0].x / 1100, y = 430 - 25 * k + 12 * first[0].y / 1100;
        // The search goes on from the last match and never starts over, so the lines must also be
        // drawn in order, the oldest first.
        while (at < drawn.size() && !(std::fabs(drawn[at].vertices[0].x - x) < 1e-3 &&
                                      std::fabs(drawn[at].vertices[0].y - y) < 1e-3)) {
            ++at;
        }
        EXPECT_LT(at, drawn.size())
            << "line " << k << " does not start at (" << x << ", " << y << ")";
    }
}

// Whether two recordings hold the same primitives at the same places.
bool same_drawing(const std::vector<fed_primitive>& a, const std::vector<fed_primitive>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Sizes are compared before vertices are indexed. Colours are not compared.
        if (a[i].polygon != b[i].polygon || a[i].vertices.size() != b[i].vertices.size()) {
            return false;
        }
        for (size_t j = 0; j < a[i].vertices.size(); ++j) {
            if (std::fabs(a[i].vertices[j].x - b[i].vertices[j].x) > 1e-4 ||
                std::fabs(a[i].vertices[j].y - b[i].vertices[j].y) > 1e-4) {
                return false;
            }
        }
    }
    return true;
}

// Takes the event by value to have an address to pass; SDL copies it into its queue. A failed
// ASSERT leaves only this helper, not the test that called it.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

TEST_F(IntroPicture, EighteenWaitingClicksDrawOneFrameAndEndTheDialogue) {
    for (int i = 0; i < 18; ++i) push(left_click());
    push(button_press(SDL_BUTTON_RIGHT));
    GLint depth_before = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);
    int music_started = 0;
    // The recording spans the whole run, so a second frame would add primitives and the comparison
    // below would fail.
    const auto drawn = record_feedback([&] { run_intro(hud_font(), [&] { ++music_started; }); });
    EXPECT_EQ(music_started, 1) << "what waits for the first frame comes once";

    intro_state one_frame;
    one_frame.reveal_count = 18;
    ease_intro_scroll(one_frame);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(same_drawing(drawn, record_feedback([&] { draw_intro(one_frame, hud_font()); })));
    GLint depth_after = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
    // Each matrix pushed while drawing must be popped again.
    EXPECT_EQ(depth_after, depth_before);
}

TEST_F(IntroPicture, AKeySkipsTheDialogueWithoutDrawingAnything) {
    push(left_click());
    push(key_press(SDLK_RETURN));
    // A click behind the key: the skip must not leave it waiting for whatever reads the queue
    // next.
    push(left_click());
    int music_started = 0;
    EXPECT_TRUE(record_feedback([&] { run_intro(hud_font(), [&] { ++music_started; }); }).empty());
    EXPECT_EQ(music_started, 1) << "what waits for the first frame comes even with no frame";
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "every waiting event was taken";
}

// Quitting ends the whole process, so it runs in a child that starts this test afresh.
TEST_F(IntroPicture, EscapeOrClosingTheWindowEndsTheProcessWithStatusZero) {
    // This style runs the test program again for the child, which opens a window of its own rather
    // than sharing the parent's through a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The events are pushed inside the child, so the parent's queue stays as it was. Should
    // run_intro return, status 3 tells that apart from the expected exit with 0.
    EXPECT_EXIT(
        {
            push(key_press(SDLK_ESCAPE));
            for (int i = 0; i < 18; ++i) push(left_click());  // would end a dialogue that went on
            run_intro(hud_font(), [] {});
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            push(of_type(SDL_QUIT));
            for (int i = 0; i < 18; ++i) push(left_click());
            run_intro(hud_font(), [] {});
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}
}  // namespace
