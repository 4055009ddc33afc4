// Golden images: fixed, seeded scenes played through the game's own frame drawing on Mesa's
// software renderer and compared pixel by pixel with reference pictures kept beside this file.
// The scenes: the room at rest, launches with bodies in flight, blood and room.popups, the flood
// half way up, the HUD with the lever pulled and the clock running low, the end screen (as a game
// not kept shows it, and as a kept game shows it with its place), and the intro.
//
// On a difference the test writes the picture it got and a diff picture (differing pixels in
// magenta over a dimmed reference) into its working folder and reports how many pixels differ.
// The references stay the pictures of the drawing before any optimisation. A change that cannot
// be pixel-identical (a back face that used to win a depth tie at a spike's silhouette) is
// accepted scene by scene in accepted.txt, with its reason, up to 0.1 % of a frame's pixels; more
// differing pixels than accepted fail.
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
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_scenes.h"
#include "game_window.h"
#include "view/frame_picture.h"
#include "view/room_draw.h"
#include "view/scene.h"

namespace {

constexpr int width = picture_width, height = picture_height;
const std::string reference_dir = std::string(PITFLING_SOURCE_DIR) + "/tests/golden";
const std::string data_dir = PITFLING_DATA_DIR;

// The references were made on llvmpipe; another renderer rounds differently, so there the test
// is skipped.
bool on_llvmpipe() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::strstr(renderer, "llvmpipe");
}

// The differing pixels accepted for each scene, from accepted.txt: "<scene> <count>" lines,
// "#" comments. A scene not named there must match exactly.
long accepted_differences(const std::string& scene_name) {
    std::ifstream listed(reference_dir + "/accepted.txt");
    std::string line;
    while (std::getline(listed, line)) {
        std::istringstream fields(line);
        std::string name;
        long count = 0;
        if (line.empty() || line[0] == '#' || !(fields >> name >> count)) continue;
        if (name == scene_name) return count;
    }
    return 0;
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

using game_scenes::scene;

class golden : public testing::TestWithParam<scene> {};

TEST_P(golden, frame_matches_its_reference) {
    ASSERT_TRUE(open_game_window(data_dir));
    if (!on_llvmpipe()) GTEST_SKIP() << "the references were made on Mesa's llvmpipe";
    const scene& s = GetParam();
    picture got;
    {
        game_scenes::scripted_game game(s.seed);
        s.play(game);
        got = read_frame();
    }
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
    if (differing == 0) return;
    const std::string got_path =
        std::filesystem::current_path().string() + "/golden_" + s.name + ".got.png";
    const std::string diff_path =
        std::filesystem::current_path().string() + "/golden_" + s.name + ".diff.png";
    write_png(got_path, got);
    write_png(diff_path, diff);
    const long accepted = accepted_differences(s.name);
    constexpr long most_ever_accepted = width * height / 1000;  // 0.1 % of the frame
    EXPECT_LE(accepted, most_ever_accepted);
    EXPECT_LE(differing, accepted)
        << differing << " of " << width * height << " pixels differ ("
        << 100.0 * static_cast<double>(differing) / (width * height) << " %), " << accepted
        << " accepted; the picture is in " << got_path << ", the diff in " << diff_path;
    std::printf("%ld pixels differ, %ld accepted; the diff is in %s\n", differing, accepted,
                diff_path.c_str());
}

INSTANTIATE_TEST_SUITE_P(scenes, golden, testing::ValuesIn(game_scenes::all_scenes),
                         [](const testing::TestParamInfo<scene>& param) {
                             return std::string(param.param.name);
                         });

// Every frame of a scene, not only its last: drawn with the still pictures (the room, the spikes,
// the people in line and the resting gun copied in) and drawn whole, the two games show the same
// pixels frame by frame, through launches, blood, the line walking on, the flood sinking the
// spikes with the aim resting or sweeping, the water standing at the top while people are flung
// and shot over it, and a crowd of twenty flung one after another.
class still_picture_frames : public testing::TestWithParam<scene> {};

std::uint64_t fingerprint(const picture& shown) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const std::uint8_t byte : shown.rgb) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

struct played {
    std::vector<std::uint64_t> frames;  // each frame's fingerprint
    std::uint64_t kept_still = 0;       // frames whose scenery came from the still picture
    std::uint64_t bodies_lying = 0;     // ...with flung bodies lying still in it
    std::uint64_t gun_kept = 0;         // ...and the resting gun with it
    std::uint64_t water_kept = 0;       // frames whose standing water came from its picture
    std::int32_t score = 0;             // at the end
};

played frames_of(const scene& s, frame_picture::scenery scenery) {
    played seen;
    game_scenes::scripted_game game(s.seed, scenery);
    game.after_frame = [&] { seen.frames.push_back(fingerprint(read_frame())); };
    s.play(game);
    seen.kept_still = game.picture.frames_kept_still();
    seen.bodies_lying = game.picture.frames_with_bodies_lying();
    seen.gun_kept = game.picture.frames_with_gun_kept();
    seen.water_kept = game.picture.frames_with_water_kept();
    seen.score = game.room->score;
    return seen;
}

TEST_P(still_picture_frames, match_the_frames_drawn_whole) {
    ASSERT_TRUE(open_game_window(data_dir));
    const scene& s = GetParam();
    const played whole = frames_of(s, frame_picture::scenery::drawn_whole);
    const played kept = frames_of(s, frame_picture::scenery::kept_still);
    EXPECT_EQ(whole.kept_still, 0u);
    // Every frame took its scenery from the picture: the comparison is of the two ways. In the
    // crowd, bodies come to lie on the spikes and the picture holds them.
    EXPECT_EQ(kept.kept_still, kept.frames.size());
    if (std::string(s.name) == "crowd") {
        EXPECT_GT(kept.bodies_lying, kept.frames.size() / 4);
    }
    // The pointer rests between the scenes' moves: most frames take the gun from its picture.
    EXPECT_GT(kept.gun_kept, kept.frames.size() / 4);
    // Over the standing water, people flung, shot, bleeding and scoring.
    if (std::string(s.name) == "flood_standing") {
        EXPECT_GT(kept.water_kept, kept.frames.size() / 4);
        EXPECT_GT(kept.score, 0);
    }
    const std::vector<std::uint64_t>& drawn = whole.frames;
    const std::vector<std::uint64_t>& copied = kept.frames;
    ASSERT_EQ(copied.size(), drawn.size());
    ASSERT_GT(drawn.size(), 10u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(copied[i], drawn[i]) << "frame " << i << " of " << drawn.size();
    }
}

INSTANTIATE_TEST_SUITE_P(scenes, still_picture_frames,
                         testing::Values(game_scenes::all_scenes[1], game_scenes::all_scenes[2],
                                         game_scenes::crowd_scene, game_scenes::flood_aiming_scene,
                                         game_scenes::flood_standing_scene),
                         [](const testing::TestParamInfo<scene>& param) {
                             return std::string(param.param.name);
                         });

// A spike the flood has sunk a unit or more under the floor is not drawn: no pixel of it could
// show. At every height of the flood, the room and the spikes drawn as the frame draws them come
// out as the same with the buried spikes drawn too.
TEST(buried_spikes, never_show_a_pixel) {
    ASSERT_TRUE(open_game_window(data_dir));
    std::size_t buried_before = 0;
    for (const double flood : {0.5, 4.0, 8.0, 9.5, 10.5, 20.0, 30.0}) {
        world room(3);
        room.water_level = flood;
        room.update_spike_field();
        std::size_t buried = 0;
        for (const std::uint8_t b : room.spike_field.buried) buried += b;
        glEnable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        set_game_camera();
        draw_scenery(room, game_assets());
        const picture as_drawn = read_frame();
        const std::vector<std::uint8_t> kept = room.spike_field.buried;
        room.spike_field.buried.assign(kept.size(), 0);
        draw_scenery(room, game_assets());
        const picture everything = read_frame();
        room.spike_field.buried = kept;
        long differing = 0;
        diff_of(everything, as_drawn, differing);
        EXPECT_EQ(differing, 0) << "flood " << flood << ", " << buried << " spikes buried";
        // None at first; more as the water rises; nearly all at the top.
        EXPECT_GE(buried, buried_before) << flood;
        if (flood < 1) {
            EXPECT_EQ(buried, 0u);
        }
        if (flood > 25) {
            EXPECT_GT(buried, room.spike_field.spikes.size() * 9 / 10);
        }
        buried_before = buried;
    }
}

}  // namespace
