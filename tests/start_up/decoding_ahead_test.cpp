// The music and the pictures decoded ahead: on a thread of its own or, where no thread is made,
// when taken, they give what a decode in place gives, once; untaken, they are freed. And the
// game's start-up as it runs on two threads: SDL, the window, the textures and the effects on
// this one while the music and the pictures decode on the other. This program also runs under
// ThreadSanitizer and under AddressSanitizer with leak detection (.ci/run).
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "gfx/texture.h"
#include "portable.h"
#include "shell/decoding_ahead.h"
#include "shell/sound_cues.h"
#include "shell/window.h"
#include "view/scene.h"

namespace {

const std::string music = std::string(PITFLING_DATA_DIR) + "/sounds/music.mp3";

std::vector<unsigned char> samples_of(const decoder& decoded) {
    const unsigned char* data = decoded.buffer.get_data();
    return std::vector<unsigned char>(data, data + decoded.buffer.get_length());
}

const std::vector<std::string> pictures = {std::string(PITFLING_DATA_DIR) + "/textures/stone.png",
                                           std::string(PITFLING_DATA_DIR) + "/textures/blood.png"};

class decoded_ahead : public testing::TestWithParam<decoding_ahead::where> {};

TEST_P(decoded_ahead, gives_what_a_decode_in_place_gives_once) {
    const std::unique_ptr<decoder> music_in_place(create_decoder(music.c_str()));
    ASSERT_NE(music_in_place, nullptr);

    decoding_ahead ahead(music, pictures, GetParam());
    EXPECT_EQ(ahead.on_own_thread(), GetParam() == decoding_ahead::where::own_thread);
    // In the game's order: the pictures, then the music.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const texture_picture taken = ahead.take_picture(i);
        const texture_picture in_place = texture_picture::decode(pictures[i].c_str());
        ASSERT_FALSE(taken.empty()) << pictures[i];
        EXPECT_EQ(taken.width, in_place.width);
        EXPECT_TRUE(taken.rgba == in_place.rgba) << pictures[i];
        EXPECT_TRUE(ahead.take_picture(i).empty()) << "a second take gives nothing";
    }
    EXPECT_TRUE(ahead.take_picture(pictures.size()).empty());
    const std::unique_ptr<decoder> taken = ahead.take_music();
    ASSERT_NE(taken, nullptr);
    EXPECT_GT(taken->buffer.get_length(), 0);
    EXPECT_EQ(samples_of(*taken), samples_of(*music_in_place));
    EXPECT_EQ(taken->source.get_size(), 0) << "the encoded bytes are freed once decoded";
    EXPECT_EQ(ahead.take_music(), nullptr) << "a second take gives nothing";
}

INSTANTIATE_TEST_SUITE_P(where, decoded_ahead,
                         testing::Values(decoding_ahead::where::own_thread,
                                         decoding_ahead::where::when_taken),
                         [](const testing::TestParamInfo<decoding_ahead::where>& param) {
                             return std::string(param.param == decoding_ahead::where::own_thread
                                                    ? "on_its_own_thread"
                                                    : "when_taken");
                         });

// A picture libpng alone does not give as SDL_image does is decoded when taken; files that cannot
// be read give nothing.
TEST(decoding_ahead, what_it_cannot_decode_ahead_is_decoded_when_taken_or_is_nothing) {
    // An 8-bit grey PNG, 2 x 1: SDL_image reads it, libpng alone is not asked to.
    const unsigned char grey_png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
        0x00, 0xd1, 0x49, 0x20, 0x56, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0x60, 0xf8, 0x0f, 0x00, 0x01, 0x02, 0x01, 0x00, 0x42, 0xbe, 0xbc, 0x68,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const std::string grey = testing::TempDir() + std::to_string(getpid()) + "_grey.png";
    {
        std::FILE* f = std::fopen(grey.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(grey_png, 1, sizeof grey_png, f);
        std::fclose(f);
    }
    ASSERT_TRUE(texture_picture::decode_png_alone(grey.c_str()).empty());
    const texture_picture in_place = texture_picture::decode(grey.c_str());
    ASSERT_FALSE(in_place.empty()) << "SDL_image reads it";

    decoding_ahead ahead(music + ".missing", {grey, grey + ".missing"});
    const texture_picture taken = ahead.take_picture(0);
    EXPECT_TRUE(taken.rgba == in_place.rgba);
    EXPECT_TRUE(ahead.take_picture(1).empty());
    EXPECT_EQ(ahead.take_music(), nullptr);
}

TEST(decoding_ahead, untaken_it_waits_for_its_thread_and_frees_what_it_decoded) {
    // The leak check of the sanitizer build reports anything that is not freed.
    { decoding_ahead ahead(music, pictures); }
    {
        // Without a thread only what is taken is decoded; the music is left untaken.
        decoding_ahead partly(music, pictures, decoding_ahead::where::when_taken);
        EXPECT_FALSE(partly.take_picture(0).empty());
    }
    decoding_ahead taken_early(music, pictures);
    EXPECT_NE(taken_early.take_music(), nullptr);
}

// The game's start-up in its order, with the music decoding on the second thread from the moment
// the display answers to the moment the mixer takes it.
TEST(start_up, the_window_and_the_assets_load_while_the_music_decodes) {
#ifndef _WIN32  // Windows' offscreen driver has no OpenGL: a real window there
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
#endif
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(PITFLING_DATA_DIR), 0);

    SDL_Init(SDL_INIT_TIMER);
    ASSERT_TRUE(start_video());
    decoding_ahead ahead("sounds/music.mp3", {"textures/stone.png", "textures/blood.png"});
    ASSERT_TRUE(ahead.on_own_thread());
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    IMG_Init(IMG_INIT_PNG);
    ASSERT_TRUE(open_window(0));
    set_fixed_gl_state();
    texture stone, blood;
    EXPECT_TRUE(stone.load(ahead.take_picture(0)));
    EXPECT_TRUE(blood.load(ahead.take_picture(1)));
    // Made once and kept, as in the game: the cues hold on to it.
    static mixer* const sounds = new mixer;
    static sound_cues cues;
    cues.load(*sounds);
    const int music_id = sounds->load("sounds/music.mp3", ahead.take_music());
    ASSERT_NE(sounds->get(music_id).get_decoder(), nullptr);
    EXPECT_GT(sounds->get(music_id).get_decoder()->buffer.get_length(), 44100 * 4);
    sounds->get(music_id).set_playing(true);
    SDL_Delay(50);  // the device's thread mixes the music meanwhile
    EXPECT_EQ(chdir(here), 0);
    // As the game leaves: the device's thread ends before the libraries go.
    SDL_Quit();
}

}  // namespace
