// The sound effects as the game loads them at start-up: the seventeen files in the game's order,
// each a sound of the mixer that decoded; and a cue the world asks for starts its variant.
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "portable.h"
#include "shell/sound_cues.h"

namespace {

TEST(sound_cues, the_effects_join_the_mixer_in_the_load_order) {
    const std::vector<std::string> expected = {
        "sounds/oof1.wav",   "sounds/oof2.wav",   "sounds/oof3.wav",   "sounds/oof4.wav",
        "sounds/oof5.wav",   "sounds/shoot1.wav", "sounds/shoot2.wav", "sounds/shoot3.wav",
        "sounds/shoot4.wav", "sounds/shoot5.wav", "sounds/hit1.wav",   "sounds/hit2.wav",
        "sounds/hit3.wav",   "sounds/hit4.wav",   "sounds/spike1.wav", "sounds/spike2.wav",
        "sounds/spike3.wav"};

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_AUDIO);
    // The cues keep the mixer for the rest of the program.
    static mixer* const sounds = new mixer;
    static sound_cues cues;
    ASSERT_TRUE(sounds->device_open());
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(PITFLING_DATA_DIR), 0);
    cues.load(*sounds);
    ASSERT_EQ(chdir(here), 0);
    ASSERT_EQ(sounds->sound_count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        sound& loaded = sounds->get(static_cast<int>(i));
        EXPECT_EQ(loaded.get_path(), expected[i]);
        ASSERT_NE(loaded.get_decoder(), nullptr) << expected[i] << " did not decode";
        EXPECT_GT(loaded.get_decoder()->buffer.get_length(), 0) << expected[i];
        EXPECT_FALSE(loaded.is_playing()) << expected[i];
    }

    // The third hit and the last stab, asked for by a frame, play; nothing else does.
    cues.play({{sound_cue::hit, 2}, {sound_cue::spike, 2}});
    for (size_t i = 0; i < expected.size(); ++i) {
        const bool asked = expected[i] == "sounds/hit3.wav" || expected[i] == "sounds/spike3.wav";
        EXPECT_EQ(sounds->get(static_cast<int>(i)).is_playing(), asked) << expected[i];
    }
}

}  // namespace
