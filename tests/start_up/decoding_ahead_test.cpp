// The music decoded ahead: on a thread of its own or, where no thread is made, when it is taken,
// it gives the samples a decode in place gives, once; untaken, it is freed. And the game's
// start-up as it runs on two threads: SDL, the window, the pictures and the effects on this one
// while the music decodes on the other. This program also runs under ThreadSanitizer and under
// AddressSanitizer with leak detection (.ci/run).
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "gfx/texture.h"
#include "services/services.h"
#include "shell/decoding_ahead.h"
#include "shell/frame_draw.h"
#include "shell/window.h"

namespace {

const std::string music = std::string(PITFLING_DATA_DIR) + "/sounds/music.mp3";
const std::string effect = std::string(PITFLING_DATA_DIR) + "/sounds/shoot1.wav";

std::vector<unsigned char> samples_of(const decoder& decoded) {
    const unsigned char* data = decoded.buffer.get_data();
    return std::vector<unsigned char>(data, data + decoded.buffer.get_length());
}

struct decode_case {
    const char* name;
    std::string path;
    decoding_ahead::where asked;
};

class decoded_ahead : public testing::TestWithParam<decode_case> {};

TEST_P(decoded_ahead, gives_the_samples_of_a_decode_in_place_once) {
    const decode_case& c = GetParam();
    const std::unique_ptr<decoder> in_place(create_decoder(c.path.c_str()));
    ASSERT_NE(in_place, nullptr);

    decoding_ahead ahead(c.path, c.asked);
    EXPECT_EQ(ahead.on_own_thread(), c.asked == decoding_ahead::where::own_thread);
    const std::unique_ptr<decoder> taken = ahead.take();
    ASSERT_NE(taken, nullptr);
    EXPECT_GT(taken->buffer.get_length(), 0);
    EXPECT_EQ(samples_of(*taken), samples_of(*in_place));
    EXPECT_EQ(taken->source.get_size(), 0) << "the encoded bytes are freed once decoded";
    EXPECT_EQ(ahead.take(), nullptr) << "a second take gives nothing";
}

INSTANTIATE_TEST_SUITE_P(
    files, decoded_ahead,
    testing::Values(decode_case{"music_on_its_thread", music, decoding_ahead::where::own_thread},
                    decode_case{"music_when_taken", music, decoding_ahead::where::when_taken},
                    decode_case{"effect_on_its_thread", effect, decoding_ahead::where::own_thread}),
    [](const testing::TestParamInfo<decode_case>& param) { return std::string(param.param.name); });

TEST(decoding_ahead, a_file_that_cannot_be_read_gives_nothing) {
    for (const auto asked :
         {decoding_ahead::where::own_thread, decoding_ahead::where::when_taken}) {
        decoding_ahead ahead(music + ".missing", asked);
        EXPECT_EQ(ahead.take(), nullptr);
    }
}

TEST(decoding_ahead, untaken_it_waits_for_its_thread_and_frees_the_decoder) {
    // The leak check of the sanitizer build reports the decoder if it is not freed.
    { decoding_ahead ahead(music); }
    decoding_ahead taken_early(music);
    EXPECT_NE(taken_early.take(), nullptr);
}

// The game's start-up in its order, with the music decoding on the second thread from the moment
// the display answers to the moment the mixer takes it.
TEST(start_up, the_window_and_the_assets_load_while_the_music_decodes) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(PITFLING_DATA_DIR), 0);

    SDL_Init(SDL_INIT_TIMER);
    ASSERT_TRUE(start_video());
    decoding_ahead music_ahead("sounds/music.mp3");
    ASSERT_TRUE(music_ahead.on_own_thread());
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    IMG_Init(IMG_INIT_PNG);
    ASSERT_TRUE(open_window(0));
    set_fixed_gl_state();
    texture stone;
    EXPECT_TRUE(stone.load("textures/stone.png"));
    // Made once and kept, as in the game: the cues hold on to it.
    static mixer* const sounds = new mixer;
    load_sound_cues(*sounds);
    const int music_id = sounds->load("sounds/music.mp3", music_ahead.take());
    ASSERT_NE(sounds->get(music_id).get_decoder(), nullptr);
    EXPECT_GT(sounds->get(music_id).get_decoder()->buffer.get_length(), 44100 * 4);
    sounds->get(music_id).set_playing(true);
    SDL_Delay(50);  // the device's thread mixes the music meanwhile
    EXPECT_EQ(chdir(here), 0);
}

}  // namespace
