// Tests of decodermp3 on small MP3 files made with lame (tests/audio/fixtures, remade by
// make_fixtures.sh): lengths, sample-for-sample agreement with a bare libmad decode at 44100 Hz,
// mono to stereo, pitch and duration kept for 22050 and 48000 Hz streams, broken input, and the
// fixed-point scaling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "audio/decodermp3.h"
#include "audio_files.h"
#include "mad_reference.h"

using namespace audio_test;

namespace {
std::string fixture(const char* name) {
    return std::string(PITFLING_FIXTURE_DIR) + "/" + name;
}

std::unique_ptr<decodermp3> decoded(const std::string& path) {
    std::unique_ptr<decodermp3> mp3(new decodermp3(path.c_str(), 16, 2));
    mp3->decode();
    return mp3;
}

int frames_of(const decodermp3& mp3) {
    return mp3.buffer.get_length() / 4;
}

int sample(const decodermp3& mp3, int frame, int channel) {
    return sample_at(mp3.buffer.get_data(), 2 * static_cast<size_t>(frame) + channel);
}

// Sign changes of one channel over frames [first, first + count): twice the tone's cycles.
int crossings(const decodermp3& mp3, int channel, int first, int count) {
    int changes = 0;
    int last_sign = 0;
    for (int i = first; i < first + count; ++i) {
        const int value = sample(mp3, i, channel);
        const int sign = value > 0 ? 1 : (value < 0 ? -1 : 0);
        if (sign != 0 && last_sign != 0 && sign != last_sign) ++changes;
        if (sign != 0) last_sign = sign;
    }
    return changes;
}

int peak(const decodermp3& mp3, int channel, int first, int count) {
    int loudest = 0;
    for (int i = first; i < first + count; ++i)
        loudest = std::max(loudest, std::abs(sample(mp3, i, channel)));
    return loudest;
}

// The fixtures hold half a second of 440 Hz on the left and 880 Hz on the right (mono: 440 Hz)
// at half of full scale; this window lies inside the tone at every rate, past the encoder delay.
constexpr int window_first = 4410;
constexpr int window_frames = 13230;  // 0.3 s: 132 cycles of 440 Hz
constexpr int half_scale = 16384;
}  // namespace

TEST(decodermp3, a_44100_hz_stream_is_every_frame_of_the_file_sample_for_sample) {
    const std::string path = fixture("tone44k_stereo.mp3");
    std::unique_ptr<decodermp3> mp3 = decoded(path);
    EXPECT_EQ(mp3->input_calls, 2);  // once for the file, once to stop
    EXPECT_EQ(mp3->source.get_size(), 0);

    constexpr int mpeg_frames = 21;  // counted in the file's frame headers
    ASSERT_EQ(frames_of(*mp3), mpeg_frames * 1152);

    int rate = 0;
    const std::vector<int16_t> reference = bare_mad_decode(read_file(path), &rate);
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(reference.size() * 2, static_cast<size_t>(mp3->buffer.get_length()));
    EXPECT_EQ(std::memcmp(reference.data(), mp3->buffer.get_data(), reference.size() * 2), 0);

    EXPECT_NEAR(crossings(*mp3, 0, window_first, window_frames), 264, 3);
    EXPECT_NEAR(crossings(*mp3, 1, window_first, window_frames), 528, 3);
    EXPECT_NEAR(peak(*mp3, 0, window_first, window_frames), half_scale, half_scale / 10);
}

TEST(decodermp3, a_mono_stream_gives_equal_left_and_right) {
    std::unique_ptr<decodermp3> mp3 = decoded(fixture("tone44k_mono_id3.mp3"));
    ASSERT_EQ(frames_of(*mp3), 22 * 1152);  // the ID3v2 tag is skipped, every frame decoded
    for (int i = 0; i < frames_of(*mp3); ++i) {
        ASSERT_EQ(sample(*mp3, i, 0), sample(*mp3, i, 1)) << i;
    }
    EXPECT_NEAR(crossings(*mp3, 0, window_first, window_frames), 264, 3);
}

TEST(decodermp3, other_rates_are_resampled_to_44100_hz_keeping_duration_and_pitch) {
    struct rate_case {
        const char* name;
        int mpeg_frames;
        int samples_per_frame;
        int rate_hz;
    };
    const rate_case cases[] = {
        {"tone22k_id3.mp3", 23, 576, 22050},
        {"tone48k_id3.mp3", 23, 1152, 48000},
    };
    for (const rate_case& each : cases) {
        SCOPED_TRACE(each.name);
        std::unique_ptr<decodermp3> mp3 = decoded(fixture(each.name));
        const long long source_frames =
            static_cast<long long>(each.mpeg_frames) * each.samples_per_frame;
        const long long expected = (source_frames * 44100 + each.rate_hz - 1) / each.rate_hz;
        EXPECT_EQ(frames_of(*mp3), expected);
        EXPECT_NEAR(crossings(*mp3, 0, window_first, window_frames), 264, 3);
        EXPECT_NEAR(crossings(*mp3, 1, window_first, window_frames), 528, 3);
        EXPECT_NEAR(peak(*mp3, 0, window_first, window_frames), half_scale, half_scale / 10);
        EXPECT_NEAR(peak(*mp3, 1, window_first, window_frames), half_scale, half_scale / 10);
    }
}

TEST(decodermp3, empty_and_undecodable_files_give_an_empty_buffer) {
    bytes noise(20000);
    unsigned state = 12345;
    for (unsigned char& b : noise) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
        if (b == 0xFF) b = 0xFE;  // no frame sync anywhere
    }
    struct broken_case {
        std::string path;
        int input_calls;
    };
    const broken_case cases[] = {
        {write_file("empty.mp3", {}), 1},  // nothing to hand over: stop at once
        {scratch_path("missing.mp3"), 1},
        {write_file("noise.mp3", noise), 2},
        {write_file("tag_only.mp3", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}), 2},
    };
    for (const broken_case& each : cases) {
        SCOPED_TRACE(each.path);
        std::unique_ptr<decodermp3> mp3 = decoded(each.path);
        EXPECT_EQ(mp3->buffer.get_length(), 0);
        EXPECT_EQ(mp3->input_calls, each.input_calls);
    }
}

TEST(decodermp3, a_truncated_file_gives_the_frames_before_the_cut) {
    bytes whole = read_file(fixture("tone44k_stereo.mp3"));
    ASSERT_GT(whole.size(), 4000u);
    whole.resize(whole.size() / 2);
    std::unique_ptr<decodermp3> mp3 = decoded(write_file("half.mp3", whole));
    EXPECT_GT(frames_of(*mp3), 5 * 1152);
    EXPECT_LT(frames_of(*mp3), 15 * 1152);
    EXPECT_EQ(frames_of(*mp3) % 1152, 0);
}

TEST(scale_sample, rounds_clips_and_quantises_to_16_bits) {
    struct scale_case {
        mad_fixed_t in;
        int out;
    };
    const scale_case cases[] = {
        {MAD_F_ONE, 32767},  // full scale
        {MAD_F_ONE - 1, 32767},
        {0x7FFFFFFF, 32767},   // far above: no overflow in the rounding
        {-MAD_F_ONE, -32768},  // -1.0
        {-MAD_F_ONE - 12345, -32768},
        {static_cast<mad_fixed_t>(-0x7FFFFFFF - 1), -32768},
        {MAD_F_ONE / 2, 16384},  // 0.5
        {0, 0},
        {1 << 12, 1},  // half a step rounds up
        {-(1 << 12), 0},
        {(1 << 12) - 1, 0},
        {-(1 << 12) - 1, -1},
    };
    for (const scale_case& each : cases) EXPECT_EQ(scale_sample(each.in), each.out) << each.in;
    EXPECT_EQ(scale_sample(MAD_F_ONE, 8), 127);
    EXPECT_EQ(scale_sample(-MAD_F_ONE, 8), -128);
}
