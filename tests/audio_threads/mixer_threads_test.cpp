// The mixer under two threads: the game thread loads, starts, restarts and loops sounds while
// the audio device's thread runs the callback over them, as in play. Built on its own under
// ThreadSanitizer, which reports any access the audio lock does not order.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/audio_files.h"
#include "audio/decoder.h"
#include "audio/mixer.h"

using namespace audio_test;

namespace {
// Where the device has got to in a sound; read under the audio lock like every other shared
// state the game thread looks at.
int read_position(sound& playing) {
    SDL_LockAudio();
    const int position = playing.get_decoder() ? playing.get_decoder()->buffer.get_read_pos() : -1;
    SDL_UnlockAudio();
    return position;
}

// The generator the game uses, so the run is the same every time.
unsigned next_random(unsigned& state) {
    state = state * 1103515245u + 12345u;
    return (state / 65536u) % 32768u;
}
}  // namespace

using mixer_threads = audio_device_test;

TEST_F(mixer_threads, the_game_thread_starts_and_rewinds_sounds_while_the_callback_mixes) {
    scoped_env driver("SDL_AUDIODRIVER", "dummy");
    mixer sounds;
    ASSERT_TRUE(sounds.device_open());

    // Music that loops from the start, as the game's does, and a few short effects.
    const int music = sounds.load(write_device_wav("thread_music.wav", ramp_frames(3000)).c_str());
    sounds.get(music).set_playing(true);
    sounds.get(music).set_looping(true);
    std::vector<int> effects;
    for (int k = 0; k < 6; ++k) {
        const std::string name = "thread_effect" + std::to_string(k) + ".wav";
        effects.push_back(sounds.load(
            write_device_wav(name, constant_frames(700 + 300 * k, 1000 * k, -1000 * k)).c_str()));
    }

    std::set<int> started = {music};
    int last_position = read_position(sounds.get(music));
    int progress_seen = 0;
    unsigned state = 7;
    constexpr int rounds = 600;
    for (int round = 0; round < rounds; ++round) {
        const int pick = effects[next_random(state) % effects.size()];
        switch (next_random(state) % 4) {
            case 0:
            case 1:
                sounds.get(pick).restart();  // what the game's cues do
                started.insert(pick);
                break;
            case 2:
                sounds.get(pick).set_looping(next_random(state) % 2 == 0);
                break;
            case 3:
                sounds.get(pick).set_playing(true);
                started.insert(pick);
                break;
        }
        if (round % 100 == 50) {  // a sound loaded, decoded and started while the device runs
            const std::string name = "thread_late" + std::to_string(round) + ".wav";
            const int late = sounds.load(write_device_wav(name, ramp_frames(500)).c_str());
            effects.push_back(late);
            sounds.get(late).restart();
            started.insert(late);
        }
        const int position = read_position(sounds.get(music));
        if (position != last_position) ++progress_seen;
        last_position = position;
        SDL_Delay(2);
    }

    // The callback ran all along (the music moved on many times), and each started sound is
    // listed exactly once.
    EXPECT_GT(progress_seen, 10);
    EXPECT_EQ(sounds.playing_count(), static_cast<int>(started.size()));
    for (int id : started) EXPECT_TRUE(sounds.get(id).is_playing()) << id;
}
