// Tests of the band-limited resampler: lengths, a level kept, sines reproduced at the right
// frequency and phase, and tones above the new Nyquist frequency removed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/resampler.h"

namespace {
// Builds stereo sine or constant input, passes it through resample_stereo to 44100 Hz and checks
// the returned samples. Signals are interleaved, left then right, so frame j sits at 2 * j and 2 *
// j + 1. Checks of content look at the middle half of the output, while lengths are checked over
// the whole of it.
constexpr double pi = 3.14159265358979323846;

// The right channel is the left one negated, so swapped or mixed channels show up as a large error
// in worst_error.
std::vector<float> sine_frames(int frames, double hz, int rate_hz, double amplitude) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * pi * hz * i / rate_hz);
        out.push_back(static_cast<float>(value));
        out.push_back(static_cast<float>(-value));
    }
    return out;
}

// The largest difference from the ideal sine in the middle half of the result, where the filter
// does not reach past either end of the stream.
double worst_error(const std::vector<float>& frames, double hz, int rate_hz, double amplitude) {
    const size_t count = frames.size() / 2;
    double worst = 0.0;
    for (size_t j = count / 4; j < count * 3 / 4; ++j) {
        const double ideal = amplitude * std::sin(2.0 * pi * hz * static_cast<double>(j) / rate_hz);
        worst = std::max(worst, std::fabs(frames[2 * j] - ideal));
        // Adding the ideal compares against its negative, which is what sine_frames put on the
        // right.
        worst = std::max(worst, std::fabs(frames[2 * j + 1] + ideal));
    }
    return worst;
}
}  // namespace

TEST(resample_stereo, keeps_the_duration_to_a_frame_and_a_level_unchanged) {
    const int mpeg_rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 48000};
    for (int rate : mpeg_rates) {
        SCOPED_TRACE(rate);
        const int frames = 1001;
        const std::vector<float> level(2 * frames, 0.25f);
        const std::vector<float> out = resample_stereo(level, rate, 44100);
        // Rounds the frame count up: at 8000 Hz, 1001 * 44100 / 8000 is 5518.01, so 5519 frames
        // are expected.
        const long long expected = (static_cast<long long>(frames) * 44100 + rate - 1) / rate;
        ASSERT_EQ(out.size(), static_cast<size_t>(2 * expected));
        for (size_t j = out.size() / 4; j < out.size() * 3 / 4; ++j)
            ASSERT_NEAR(out[j], 0.25, 1e-4) << j;
    }
    const std::vector<float> same = {0.5f, -0.5f, 0.25f, 0.125f};
    // Equal rates must give back exactly the same floats, with no tolerance.
    EXPECT_EQ(resample_stereo(same, 44100, 44100), same);
    EXPECT_TRUE(resample_stereo({}, 22050, 44100).empty());
}

TEST(resample_stereo, reproduces_tones_below_the_lower_nyquist_frequency_in_time) {
    struct tone_case {
        int from_hz;
        double hz;
    };
    const tone_case cases[] = {
        {22050, 1000.0}, {22050, 7000.0}, {48000, 5000.0}, {48000, 15000.0}, {8000, 440.0}};
    for (const tone_case& each : cases) {
        SCOPED_TRACE(each.from_hz);
        SCOPED_TRACE(each.hz);
        // A fifth of a second at the source rate: 22050 Hz gives 4410 frames in and 8820 out.
        const std::vector<float> in = sine_frames(each.from_hz / 5, each.hz, each.from_hz, 0.5);
        const std::vector<float> out = resample_stereo(in, each.from_hz, 44100);
        // The bound is 1% of the amplitude and also limits delay: at 15000 Hz, a shift of a
        // hundredth of a frame already gives an error near 0.011.
        EXPECT_LT(worst_error(out, each.hz, 44100, 0.5), 0.005);
    }
}

TEST(resample_stereo,
     keeps_the_top_of_the_audible_band_and_removes_what_the_lower_rate_cannot_hold) {
    struct band_case {
        double hz;
        double lowest_gain;
        double highest_gain;
    };
    const band_case cases[] = {
        {18000.0, 0.94, 1.01},  // within half a decibel
        {23000.0, 0.0, 0.001},  // above 22050 Hz: at least 60 dB down
        {23900.0, 0.0, 0.001},
    };
    for (const band_case& each : cases) {
        SCOPED_TRACE(each.hz);
        const std::vector<float> in = sine_frames(9600, each.hz, 48000, 0.5);
        const std::vector<float> out = resample_stereo(in, 48000, 44100);
        double energy = 0.0;
        size_t count = 0;
        for (size_t j = out.size() / 4; j < out.size() * 3 / 4; ++j, ++count)
            energy += out[j] * out[j];
        // RMS relative to that of a 0.5 sine, about 0.354, so 1 means an unchanged level. It
        // ignores frequency, so a 23000 Hz tone folded down to 21100 Hz would still count.
        const double gain = std::sqrt(energy / static_cast<double>(count)) / (0.5 / std::sqrt(2.0));
        EXPECT_GE(gain, each.lowest_gain);
        EXPECT_LE(gain, each.highest_gain);
    }
}
