// Tests of the mixer's sound table, the sounds' play state and the mixing itself, with the device
// closed and the callback called directly on a buffer. The sounds are WAV files written by the
// tests in the device format, so each frame's value is known.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <utility>

#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio_files.h"

using namespace audio_test;

namespace {
constexpr int callback_frames = 1024;

class closed_mixer : public audio_device_test {
protected:
    void SetUp() override {
        audio_device_test::SetUp();
        make_mixer();
    }
    // A new mixer whose device fails to open (the message it prints is swallowed).
    void make_mixer() {
        sounds.reset();
        scoped_env driver("SDL_AUDIODRIVER", missing_driver);
        testing::internal::CaptureStdout();
        sounds.reset(new mixer);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(sounds->device_open());
    }
    void TearDown() override {
        sounds.reset();
        audio_device_test::TearDown();
    }

    // Loads a device-format sound written from interleaved samples.
    int load(const char* name, const std::vector<int>& samples) {
        return sounds->load(write_device_wav(name, samples).c_str());
    }

    std::unique_ptr<mixer> sounds;
};

int left_of(const std::vector<Sint16>& samples, int frame) {
    return samples[2 * static_cast<size_t>(frame)];
}
int right_of(const std::vector<Sint16>& samples, int frame) {
    return samples[2 * static_cast<size_t>(frame) + 1];
}
}  // namespace

TEST_F(closed_mixer, gives_silence_while_nothing_plays) {
    const int loud = load("loud.wav", constant_frames(4000, 20000, -20000));
    sounds->get(loud).set_looping(true);  // looping alone does not start it
    for (Sint16 sample : mix_frames(*sounds, callback_frames)) ASSERT_EQ(sample, 0);
    EXPECT_EQ(sounds->playing_count(), 0);
}

TEST_F(closed_mixer, sums_sounds_in_start_order_saturating_after_each) {
    struct sum_case {
        std::vector<int> lefts;  // in start order
        std::vector<int> rights;
        int left;
        int right;
    };
    const sum_case cases[] = {
        {{30000, 30000, -30000}, {-30000, -30000, 30000}, 2767, -2767},
        {{-30000, 30000, 30000}, {30000, -30000, -30000}, 30000, -30000},
        {{-30000, -30000}, {100, 200}, -32767, 300},
        {{32767, 1}, {-1, -32767}, 32767, -32767},
        {{-32768}, {32767}, -32767, 32767},  // the floor is -32767 even for one sound
    };
    for (const sum_case& each : cases) {
        make_mixer();
        std::vector<int> ids;
        for (size_t k = 0; k < each.lefts.size(); ++k) {
            const std::string name = "level" + std::to_string(k) + ".wav";
            ids.push_back(load(name.c_str(), constant_frames(4000, each.lefts[k], each.rights[k])));
        }
        for (int id : ids) sounds->get(id).set_playing(true);
        const std::vector<Sint16> out = mix_frames(*sounds, callback_frames);
        for (int i = 0; i < callback_frames; ++i) {
            ASSERT_EQ(left_of(out, i), each.left) << each.lefts.size() << " sounds, frame " << i;
            ASSERT_EQ(right_of(out, i), each.right) << i;
        }
    }
}

TEST_F(closed_mixer, starting_a_playing_sound_changes_nothing_and_a_rewind_restarts_it) {
    const int ramp = load("ramp.wav", ramp_frames(5000));
    sound& played = sounds->get(ramp);
    played.set_playing(true);
    EXPECT_EQ(left_of(mix_frames(*sounds, callback_frames), 10), 10);

    played.set_playing(true);
    EXPECT_EQ(sounds->playing_count(), 1);
    std::vector<Sint16> out = mix_frames(*sounds, callback_frames);
    EXPECT_EQ(left_of(out, 0), callback_frames);  // went on where it was
    EXPECT_EQ(right_of(out, 0), -callback_frames);

    // The cues' restart, and the plain rewind-then-start it stands for, both begin again at 0.
    played.restart();
    out = mix_frames(*sounds, callback_frames);
    EXPECT_EQ(left_of(out, 0), 0);
    EXPECT_EQ(left_of(out, 700), 700);
    played.get_decoder()->buffer.rewind();
    played.set_playing(true);
    EXPECT_EQ(left_of(mix_frames(*sounds, callback_frames), 3), 3);
    EXPECT_EQ(sounds->playing_count(), 1);

    played.set_playing(false);  // nothing stops a sound
    EXPECT_TRUE(played.is_playing());
}

TEST_F(closed_mixer, a_looping_sound_wraps_inside_one_buffer_without_a_gap) {
    constexpr int length = 300;
    const int ramp = load("loop.wav", ramp_frames(length));
    sounds->get(ramp).set_looping(true);
    sounds->get(ramp).set_playing(true);
    std::vector<Sint16> out = mix_frames(*sounds, callback_frames);
    for (int i = 0; i < callback_frames; ++i) ASSERT_EQ(left_of(out, i), i % length) << i;

    // Looping switched off: it plays on to its end, then holds its last frame.
    sounds->get(ramp).set_looping(false);
    out = mix_frames(*sounds, callback_frames);
    const int position = callback_frames % length;
    for (int i = 0; i < callback_frames; ++i) {
        ASSERT_EQ(left_of(out, i), std::min(position + i, length - 1)) << i;
    }
}

TEST_F(closed_mixer,
       a_finished_sound_holds_its_last_frame_to_the_end_of_that_buffer_then_is_silent) {
    constexpr int length = 300;
    const int ramp = load("once.wav", ramp_frames(length));
    const int under = load("under.wav", constant_frames(4 * callback_frames, 5, 7));
    sounds->get(under).set_playing(true);
    sounds->get(ramp).set_playing(true);
    std::vector<Sint16> out = mix_frames(*sounds, callback_frames);
    for (int i = 0; i < callback_frames; ++i) {
        const int frame = std::min(i, length - 1);
        ASSERT_EQ(left_of(out, i), 5 + frame) << i;
        ASSERT_EQ(right_of(out, i), 7 - frame) << i;
    }
    out = mix_frames(*sounds, callback_frames);
    for (int i = 0; i < callback_frames; ++i) {
        ASSERT_EQ(left_of(out, i), 5) << i;
        ASSERT_EQ(right_of(out, i), 7) << i;
    }
    EXPECT_TRUE(sounds->get(ramp).is_playing());
    EXPECT_EQ(sounds->playing_count(), 2);
}

TEST_F(closed_mixer, an_index_out_of_range_gives_the_null_sound_which_does_nothing) {
    const int only = load("only.wav", constant_frames(100, 1, 1));
    EXPECT_EQ(only, 0);
    EXPECT_FALSE(sounds->get(only).is_null_sound());
    sound& below = sounds->get(-1);
    sound& above = sounds->get(sounds->sound_count());
    EXPECT_EQ(&below, &above);
    EXPECT_EQ(&sounds->get(INT_MAX), &below);
    EXPECT_TRUE(below.is_null_sound());
    below.set_playing(true);
    below.set_looping(true);
    below.restart();
    below.ensure_decoder();
    EXPECT_FALSE(below.is_playing());
    EXPECT_FALSE(below.is_looping());
    EXPECT_EQ(below.get_decoder(), nullptr);
    EXPECT_EQ(sounds->playing_count(), 0);
}

TEST_F(closed_mixer, loads_without_decoding_and_decodes_at_the_first_start) {
    const std::string late_path = scratch_path("late.wav");
    EXPECT_EQ(load("first.wav", constant_frames(50, 1, 1)), 0);
    EXPECT_EQ(sounds->load(scratch_path("missing.wav").c_str()), 1);
    EXPECT_EQ(sounds->load(late_path.c_str()), 2);
    EXPECT_EQ(sounds->sound_count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sounds->get(i).get_decoder(), nullptr) << i;

    sounds->get(0).set_playing(true);
    ASSERT_NE(sounds->get(0).get_decoder(), nullptr);
    EXPECT_EQ(sounds->get(0).get_decoder()->buffer.get_length(), 50 * 4);
    EXPECT_TRUE(sounds->get(0).is_playing());

    // A file that cannot be decoded leaves its sound stopped, and each start tries again.
    sounds->get(1).set_playing(true);
    sounds->get(1).restart();
    EXPECT_EQ(sounds->get(1).get_decoder(), nullptr);
    EXPECT_FALSE(sounds->get(1).is_playing());
    sounds->get(2).set_playing(true);
    EXPECT_FALSE(sounds->get(2).is_playing());
    write_device_wav("late.wav", constant_frames(20, 9, 9));
    sounds->get(2).restart();
    EXPECT_TRUE(sounds->get(2).is_playing());
    EXPECT_EQ(sounds->playing_count(), 2);
}

// A file decoded elsewhere (the game decodes its music on a thread of its own) joins the table
// in its place, and its sound plays those samples without decoding the file again; a null one
// leaves the sound to decode as usual.
TEST_F(closed_mixer, takes_a_file_decoded_elsewhere_in_its_place_in_the_table) {
    const std::string ahead_path = write_device_wav("ahead.wav", constant_frames(30, 700, -700));
    std::unique_ptr<decoder> made(create_decoder(ahead_path.c_str()));
    ASSERT_NE(made, nullptr);
    const decoder* decoded = made.get();
    std::remove(ahead_path.c_str());  // only the samples decoded ahead can play now

    EXPECT_EQ(load("first.wav", constant_frames(10, 1, 1)), 0);
    EXPECT_EQ(sounds->load(ahead_path.c_str(), std::move(made)), 1);
    EXPECT_EQ(
        sounds->load(write_device_wav("plain.wav", constant_frames(5, 2, 2)).c_str(), nullptr), 2);
    EXPECT_EQ(sounds->get(1).get_decoder(), decoded);
    EXPECT_EQ(sounds->get(2).get_decoder(), nullptr);

    sounds->get(1).set_playing(true);
    const std::vector<Sint16> mixed = mix_frames(*sounds, 40);
    for (const int frame : {0, 15, 29}) {
        EXPECT_EQ(left_of(mixed, frame), 700) << frame;
        EXPECT_EQ(right_of(mixed, frame), -700) << frame;
    }
}

TEST_F(closed_mixer, writes_only_the_bytes_it_is_given) {
    const int loud = load("short.wav", constant_frames(10, 100, 200));
    sounds->get(loud).set_playing(true);
    // Three samples: one and a half frames. The half frame is left silent.
    std::unique_ptr<Sint16[]> exact(new Sint16[3]);
    mixer::mix_callback(sounds.get(), reinterpret_cast<Uint8*>(exact.get()), 6);
    EXPECT_EQ(exact[0], 100);
    EXPECT_EQ(exact[1], 200);
    EXPECT_EQ(exact[2], 0);
    mixer::mix_callback(nullptr, reinterpret_cast<Uint8*>(exact.get()), 6);
    EXPECT_EQ(exact[0], 0);
}
