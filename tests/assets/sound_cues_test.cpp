// The sound effects as the game loads them at start-up: the seventeen files in the game's order,
// and decoders made beforehand (on the start-up thread) taken by the mixer in their places, with
// the missing ones decoded there and any extra one freed.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "services/services.h"

namespace {

TEST(sound_cues, files_decoded_ahead_join_the_mixer_in_the_load_order) {
    const std::vector<std::string> expected = {
        "sounds/oof1.wav",   "sounds/oof2.wav",   "sounds/oof3.wav",   "sounds/oof4.wav",
        "sounds/oof5.wav",   "sounds/shoot1.wav", "sounds/shoot2.wav", "sounds/shoot3.wav",
        "sounds/shoot4.wav", "sounds/shoot5.wav", "sounds/hit1.wav",   "sounds/hit2.wav",
        "sounds/hit3.wav",   "sounds/hit4.wav",   "sounds/spike1.wav", "sounds/spike2.wav",
        "sounds/spike3.wav"};
    const std::vector<std::string> paths = sound_cue_paths();
    ASSERT_EQ(paths, expected);

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_AUDIO);
    // The cues keep the mixer for the rest of the program.
    static mixer* const sounds = new mixer;
    const auto data_file = [](const std::string& path) {
        return std::string(PITFLING_DATA_DIR) + "/" + path;
    };
    // Every other file decoded ahead, and one decoder more than there are files.
    std::vector<decoder*> ahead;
    for (size_t i = 0; i < paths.size(); ++i) {
        ahead.push_back(i % 2 == 1 ? create_decoder(data_file(paths[i]).c_str()) : nullptr);
    }
    ahead.push_back(create_decoder(data_file(paths[0]).c_str()));
    const std::vector<decoder*> handed = ahead;

    load_sound_cues(*sounds, ahead);
    ASSERT_EQ(sounds->sound_count(), static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) {
        sound& loaded = sounds->get(static_cast<int>(i));
        EXPECT_EQ(loaded.get_path(), paths[i]);
        if (i % 2 == 1) {
            ASSERT_NE(handed[i], nullptr) << paths[i] << " did not decode";
            EXPECT_EQ(loaded.get_decoder(), handed[i]) << paths[i];
        }
    }
    // The extra decoder is no sound's: the sanitizer build would report it if it were not freed.
}

}  // namespace
