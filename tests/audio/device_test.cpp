// Tests of the mixer on a real audio device: the message when none can be opened, decoding at
// load once one is open, and what SDL's disk driver captures of a started sound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio_files.h"

using namespace audio_test;

namespace {
// The frames the tests expect in one callback: 4096 bytes at four bytes a frame. The checks on
// where a sound starts and ends depend on it.
constexpr int callback_frames = 1024;

// A file that does not exist yet counts as 0 bytes, so a wait can begin before the capture has
// been created.
long file_size(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// Lets the device run until the capture holds at least bytes bytes (or ten seconds pass).
void capture_at_least(const std::string& path, long bytes) {
    // Running out of time is not reported here; the callers find a short capture through their own
    // checks on the number of samples.
    for (int waited_ms = 0; waited_ms < 10000 && file_size(path) < bytes; waited_ms += 20)
        SDL_Delay(20);
}

// Frames of a capture file as (left, right) samples.
std::vector<Sint16> captured_samples(const std::string& path) {
    const bytes raw = read_file(path);
    std::vector<Sint16> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = sample_at(raw.data(), i);
    return samples;
}

// Index of the first frame with a nonzero sample on either side. A capture that is silent
// throughout gives its number of whole frames, so callers must check the result before indexing
// with it.
size_t first_sounding_frame(const std::vector<Sint16>& samples) {
    size_t frame = 0;
    // The bound covers the right sample too and is tested first, so an unpaired sample at the end
    // is not read as a frame.
    while (2 * frame + 1 < samples.size() && samples[2 * frame] == 0 && samples[2 * frame + 1] == 0)
        ++frame;
    return frame;
}
}  // namespace

using device = audio_device_test;

TEST_F(device, that_cannot_be_opened_prints_the_message_and_stays_closed) {
    // The driver must be set before the mixer is constructed, because the constructor is what
    // tries to open the device. Being declared first, it is also restored only after the mixer is
    // gone.
    scoped_env driver("SDL_AUDIODRIVER", missing_driver);
    testing::internal::CaptureStdout();
    mixer sounds;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "There was an error opening the audio device\n");
    EXPECT_FALSE(sounds.device_open());
}

TEST_F(device, once_open_decodes_each_file_as_it_is_loaded) {
    scoped_env driver("SDL_AUDIODRIVER", "dummy");
    testing::internal::CaptureStdout();
    mixer sounds;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(sounds.device_open());
    // With the device open, load itself must produce the decoder, with no start needed: 64 frames
    // of four bytes are 256 bytes.
    const int id = sounds.load(write_device_wav("at_load.wav", constant_frames(64, 3, 4)).c_str());
    ASSERT_NE(sounds.get(id).get_decoder(), nullptr);
    EXPECT_EQ(sounds.get(id).get_decoder()->buffer.get_length(), 64 * 4);
    EXPECT_FALSE(sounds.get(id).is_playing());
    // A missing file still gets an id of its own, but no decoder.
    EXPECT_EQ(sounds.get(sounds.load(scratch_path("none.wav").c_str())).get_decoder(), nullptr);
}

TEST_F(device, plays_a_one_shot_sound_from_a_callback_boundary_and_holds_its_last_frame) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows SDL2 is built without the disk driver that captures the sound";
#endif
    const std::string capture = scratch_path("one_shot.raw");
    // The waits below go by file size, so a capture left by an earlier run, as with
    // --gtest_repeat, could satisfy them at once.
    std::remove(capture.c_str());
    // Four callbacks cover 4096 frames, so the sound ends 314 frames into the fifth and the
    // remaining 710 frames must repeat its last frame.
    constexpr int length = 4410;  // 100 ms
    {
        // The inner block destroys the mixer before the capture is read, and both variables
        // outlive the mixer.
        scoped_env driver("SDL_AUDIODRIVER", "disk");
        scoped_env file("SDL_DISKAUDIOFILE", capture.c_str());
        mixer sounds;
        ASSERT_TRUE(sounds.device_open());
        const int id =
            sounds.load(write_device_wav("shot.wav", constant_frames(length, 1000, -2000)).c_str());
        // Lets four callbacks of silence (16384 bytes) go by first, so the sound starts in the
        // middle of a running stream and not with its first buffer.
        capture_at_least(capture, 4L * 4 * callback_frames);
        sounds.get(id).restart();
        // Twelve more callbacks leave room for the five that sound and the silent one checked
        // after them.
        capture_at_least(capture, file_size(capture) + 4L * 12 * callback_frames);
    }
    const std::vector<Sint16> samples = captured_samples(capture);
    const size_t first = first_sounding_frame(samples);
    // Fails if nothing sounded, since first would then equal the number of frames.
    ASSERT_LT(first, samples.size() / 2);
    EXPECT_EQ(first % callback_frames, 0u);  // a sound starts with a callback's buffer
    // The sound, then its last frame held to the end of the callback in which it ended: five
    // whole buffers.
    const size_t held_end = first + 5 * callback_frames;
    // The capture must also hold one whole buffer after the held part, which the last loop reads.
    ASSERT_LE(2 * held_end + 2 * callback_frames, samples.size());
    for (size_t i = first; i < held_end; ++i) {
        ASSERT_EQ(samples[2 * i], 1000) << i - first;
        ASSERT_EQ(samples[2 * i + 1], -2000) << i - first;
    }
    // The hold must not carry over into the next callback: the following buffer is silent.
    for (size_t i = held_end; i < held_end + callback_frames; ++i)
        ASSERT_EQ(samples[2 * i], 0) << i - first;
}

TEST_F(device, plays_a_looping_sound_around_its_end_without_a_gap) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows SDL2 is built without the disk driver that captures the sound";
#endif
    const std::string capture = scratch_path("loop.raw");
    std::remove(capture.c_str());
    // Not a multiple of 1024, so the loop wraps inside a buffer: the first time at frame 1500,
    // which is 476 frames into the second one.
    constexpr int length = 1500;
    std::vector<int> ramp;
    for (int i = 0; i < length; ++i) {
        ramp.push_back(i + 1);  // never zero, so the start is found
        ramp.push_back(-(i + 1));
    }
    {
        scoped_env driver("SDL_AUDIODRIVER", "disk");
        scoped_env file("SDL_DISKAUDIOFILE", capture.c_str());
        mixer sounds;
        ASSERT_TRUE(sounds.device_open());
        const int id = sounds.load(write_device_wav("music.wav", ramp).c_str());
        sounds.get(id).set_playing(true);
        sounds.get(id).set_looping(true);
        // Twelve callbacks are 12288 frames; the four passes required below need 6000, and the
        // rest allows for silence before the start.
        capture_at_least(capture, 4L * 12 * callback_frames);
    }
    const std::vector<Sint16> samples = captured_samples(capture);
    const size_t first = first_sounding_frame(samples);
    const size_t frames = samples.size() / 2;
    ASSERT_GE(frames, first + 4 * length);
    for (size_t i = first; i < frames; ++i) {
        // Frame 1499 after the start must be 1500 and frame 1500 must be 1 again. A gap of zeros,
        // a repeated frame or a skipped one at the wrap would break the sequence.
        const int expected = static_cast<int>((i - first) % length) + 1;
        ASSERT_EQ(samples[2 * i], expected) << i - first;
        ASSERT_EQ(samples[2 * i + 1], -expected) << i - first;
    }
}
