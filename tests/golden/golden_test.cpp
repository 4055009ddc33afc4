// Golden images: fixed, seeded scenes played through the game's own frame drawing on Mesa's
// software renderer and compared pixel by pixel with reference pictures kept beside this file.
// The scenes: the room at rest, launches with bodies in flight, blood and popups, the flood half
// way up, the HUD with the lever pulled and the clock running low, the end screen, and the intro.
//
// On a difference the test writes the picture it got and a diff picture (differing pixels in
// magenta over a dimmed reference) into its working folder and reports how many pixels differ.
// To make new references on purpose, after a change that is meant to alter the picture:
//
//     PITFLING_GOLDEN_UPDATE=1 ctest -R golden
//
// which writes tests/golden/<scene>.png in the source tree; look at them before committing.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/font.h"
#include "gfx/mesh.h"
#include "gfx/texture.h"
#include "shell/frame.h"
#include "shell/frame_draw.h"
#include "shell/hud.h"
#include "shell/intro.h"
#include "shell/services.h"
#include "world/popup.h"
#include "world/scenes.h"
#include "world/world.h"

namespace {

constexpr int width = window_width, height = window_height;
const std::string reference_dir = std::string(PITFLING_SOURCE_DIR) + "/tests/golden";
const std::string data_dir = PITFLING_DATA_DIR;

// The window as the game opens it on a software renderer, the fixed GL state, and every picture,
// the gun and the fonts in the game's load order. The references were made on llvmpipe; another
// renderer rounds differently, so there the test is skipped.
bool open_game_window() {
    static const bool opened = [] {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) return false;
        set_fixed_gl_state();
        for (const auto& [picture, name] : {std::pair{&stone_texture, "stone"},
                                            {&pull_texture, "pull"},
                                            {&fabric_texture, "fabric"},
                                            {&shotgun_texture, "shotgun"},
                                            {&crosshair_texture, "crosshair"},
                                            {&blood_texture, "blood"}}) {
            if (!picture->load((data_dir + "/textures/" + name + ".png").c_str())) return false;
        }
        shotgun_mesh.load((data_dir + "/models/shotgun.bzw").c_str());
        init_font_library();
        const std::string font_path = data_dir + "/fonts/Skir.ttf";
        if (hud_font.load(font_path.c_str()) != 0) return false;
        if (popup_font.load(font_path.c_str()) != 0) return false;
        glEnable(GL_BLEND);
        return true;
    }();
    return opened;
}

bool on_llvmpipe() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::strstr(renderer, "llvmpipe");
}

// ---- pictures ----------------------------------------------------------------------------------

struct picture {
    std::vector<std::uint8_t> rgb;  // rows top first, 3 bytes a pixel
};

// The back buffer as the next swap would show it, rows top first.
picture read_frame() {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    picture shown;
    shown.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = &rows[static_cast<std::size_t>(height - 1 - y) * width * 4];
        std::uint8_t* to = &shown.rgb[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
    }
    return shown;
}

bool write_png(const std::string& path, const picture& shown) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, shown.rgb.data(), 0, nullptr) != 0;
}

bool read_png(const std::string& path, picture& shown) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != static_cast<png_uint_32>(width) ||
        image.height != static_cast<png_uint_32>(height)) {
        png_image_free(&image);
        return false;
    }
    shown.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, shown.rgb.data(), 0, nullptr) != 0;
}

// Differing pixels in magenta over the reference at a third of its brightness.
picture diff_of(const picture& reference, const picture& got, long& differing) {
    picture diff;
    diff.rgb.resize(reference.rgb.size());
    differing = 0;
    for (std::size_t i = 0; i < reference.rgb.size(); i += 3) {
        const bool same = std::memcmp(&reference.rgb[i], &got.rgb[i], 3) == 0;
        differing += same ? 0 : 1;
        for (int c = 0; c < 3; ++c) {
            diff.rgb[i + c] =
                same ? static_cast<std::uint8_t>(reference.rgb[i + c] / 3) : (c == 1 ? 0 : 255);
        }
    }
    return diff;
}

// ---- scenes ------------------------------------------------------------------------------------

// A game at its first frame after the intro, with the process-wide state as at start-up and the
// generator under a fixed seed. frame() plays one frame as the frame loop does, without the
// clock, the event pump and the swap: the scene sets the pointer, the button and Space itself.
struct game {
    frame_state state;
    std::unique_ptr<world> room;

    explicit game(unsigned seed) {
        scenes::reset_game_state(seed);
        shown_score = 0;
        room = std::make_unique<world>();
        // The intro's last picture leaves its GL state behind for the first frame, as in the game.
        draw_intro(intro_state{});
    }
    ~game() { scenes::reset_game_state(); }

    void frame() {
        move_water(state, water_level);
        if (const auto force = work_lever(state)) room->launch(*force);
        draw_frame(state, *room);
        state.mouse_was_down = state.mouse_down;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Frames until the front person stands on the pad.
    void wait_for_pad() {
        for (int guard = 0; guard < 400 && room->queue.front()->walking; ++guard) frame();
    }
    // Grabs the lever, drags it to x over a few frames and lets go: the next frame launches.
    void pull_lever(double x) {
        point_at(52, 400);
        state.mouse_down = true;
        frame();
        for (int step = 1; step <= 4; ++step) {
            point_at(52 + (x - 52) * step / 4, 400);
            frame();
        }
        state.mouse_down = false;
        frame();
    }
    // A click at (x, y): the gun fires on the press and goes on for its six frames.
    void shoot_at(double x, double y) {
        point_at(x, y);
        state.mouse_down = true;
        frame();
        state.mouse_down = false;
        frames(6);
    }
    void point_at(double x, double y) {
        state.mouse_x = x;
        state.mouse_y = y;
    }
};

void room_at_rest(picture& shown) {
    game g(1);
    g.point_at(320, 240);
    g.frames(3);
    shown = read_frame();
}

void launches(picture& shown) {
    game g(2);
    g.wait_for_pad();
    g.pull_lever(450);
    g.frames(20);
    g.shoot_at(250, 200);
    g.wait_for_pad();
    g.pull_lever(350);
    g.frames(10);
    g.shoot_at(300, 180);
    g.wait_for_pad();
    g.pull_lever(600);
    g.frames(4);
    g.shoot_at(330, 220);
    g.frame();
    shown = read_frame();
}

// Bodies on the spikes and blood under them, then Space held until the water stands half way up
// the spikes.
void flood(picture& shown) {
    game g(3);
    g.wait_for_pad();
    g.pull_lever(400);
    g.frames(40);
    g.wait_for_pad();
    g.pull_lever(250);
    g.frames(60);
    g.state.space_held = true;
    for (int guard = 0; guard < 2000 && water_level < 5.0; ++guard) g.frame();
    g.point_at(500, 120);
    g.frame();
    shown = read_frame();
}

// Forty-five seconds left (the yellow clock), the lever half pulled, the score climbing.
void hud(picture& shown) {
    game g(4);
    g.state.seconds_left = 45;
    score = 12345;
    shown_score = 12000;
    g.point_at(60, 400);
    g.state.mouse_down = true;
    g.frame();
    g.point_at(300, 410);
    g.frames(5);
    shown = read_frame();
}

void end_screen(picture& shown) {
    game g(5);
    score = 4321;
    max_juggle = 7;
    g.state.seconds_left = 0;
    g.point_at(320, 240);
    g.frames(30);
    shown = read_frame();
}

void intro(picture& shown) {
    game g(6);
    intro_state state;
    state.reveal_count = 7;
    for (int i = 0; i < 12; ++i) ease_intro_scroll(state);
    draw_intro(state);
    shown = read_frame();
}

struct scene {
    const char* name;
    void (*play)(picture&);
};

const scene all_scenes[] = {
    {"room_at_rest", room_at_rest}, {"launches", launches}, {"flood", flood}, {"hud", hud},
    {"end_screen", end_screen},     {"intro", intro},
};

void PrintTo(const scene& s, std::ostream* out) {
    *out << s.name;
}

class golden : public testing::TestWithParam<scene> {};

TEST_P(golden, frame_matches_its_reference) {
    ASSERT_TRUE(open_game_window());
    if (!on_llvmpipe()) GTEST_SKIP() << "the references were made on Mesa's llvmpipe";
    const scene& s = GetParam();
    picture got;
    s.play(got);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::string reference_path = reference_dir + "/" + s.name + ".png";
    if (std::getenv("PITFLING_GOLDEN_UPDATE")) {
        ASSERT_TRUE(write_png(reference_path, got)) << reference_path;
        std::printf("wrote %s\n", reference_path.c_str());
        return;
    }
    picture reference;
    ASSERT_TRUE(read_png(reference_path, reference)) << "no reference " << reference_path;
    long differing = 0;
    const picture diff = diff_of(reference, got, differing);
    if (differing > 0) {
        const std::string got_path =
            std::filesystem::current_path().string() + "/golden_" + s.name + ".got.png";
        const std::string diff_path =
            std::filesystem::current_path().string() + "/golden_" + s.name + ".diff.png";
        write_png(got_path, got);
        write_png(diff_path, diff);
        ADD_FAILURE() << differing << " of " << width * height << " pixels differ ("
                      << 100.0 * static_cast<double>(differing) / (width * height)
                      << " %); the picture is in " << got_path << ", the diff in " << diff_path;
    }
}

INSTANTIATE_TEST_SUITE_P(scenes, golden, testing::ValuesIn(all_scenes),
                         [](const testing::TestParamInfo<scene>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
