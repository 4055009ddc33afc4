// resampler: rational polyphase resampling. For rates from and to with g = gcd(from, to), output
// frame j lies at input position j * (from / g) / (to / g); its whole part picks the input frames
// under the filter and its remainder (one of to / g phases) picks a precomputed row of taps, so
// the positions are exact and nothing drifts over a long track. Every MPEG rate against 44100 Hz
// needs at most 441 phases. Depends on the C++ library alone.
#include "audio/resampler.h"

#include <cmath>
#include <cstdint>
#include <numeric>

namespace {
// Zero crossings of the sinc on each side of the centre: the filter's length, and so its
// sharpness, against its cost (about 2 * 32 taps a sample when upsampling).
constexpr int zero_crossings = 32;
// The pass band ends a little below the lower Nyquist frequency so that the transition band lies
// mostly outside the audible band and little aliases back.
constexpr double passband_fraction = 0.95;
// Kaiser window shape: about 90 dB of stop-band rejection.
constexpr double kaiser_beta = 8.6;
constexpr double pi = 3.14159265358979323846;

// The modified Bessel function of the first kind, order 0, by its power series.
double bessel_i0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double quarter_x2 = x * x / 4.0;
    for (int k = 1; k < 64; ++k) {
        term *= quarter_x2 / (static_cast<double>(k) * k);
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

struct filter_bank {
    int phases;               // output positions between two input frames
    int half_width;           // input frames on each side of the centre
    std::vector<float> taps;  // phases rows of 2 * half_width taps
};

filter_bank make_filter_bank(int phases, double cutoff) {
    filter_bank bank;
    bank.phases = phases;
    bank.half_width = static_cast<int>(std::ceil(zero_crossings / cutoff));
    const int width = 2 * bank.half_width;
    bank.taps.assign(static_cast<size_t>(phases) * width, 0.0f);
    const double window_norm = bessel_i0(kaiser_beta);
    for (int phase = 0; phase < phases; ++phase) {
        // The output frame lies offset input frames past the input frame of tap half_width - 1.
        const double offset = static_cast<double>(phase) / phases;
        double row_sum = 0.0;
        std::vector<double> row(static_cast<size_t>(width));
        for (int k = 0; k < width; ++k) {
            // Tap k weighs input frame (whole - half_width + 1 + k).
            const double x = (k - bank.half_width + 1) - offset;  // in input frames
            const double arg = cutoff * x;
            const double sinc = arg == 0.0 ? 1.0 : std::sin(pi * arg) / (pi * arg);
            const double r = x / bank.half_width;
            const double window =
                r * r < 1.0 ? bessel_i0(kaiser_beta * std::sqrt(1.0 - r * r)) / window_norm : 0.0;
            row[static_cast<size_t>(k)] = sinc * window;
            row_sum += row[static_cast<size_t>(k)];
        }
        // Each row sums to one, so a constant signal comes out unchanged at every phase.
        for (int k = 0; k < width; ++k) {
            bank.taps[static_cast<size_t>(phase) * width + k] =
                static_cast<float>(row_sum != 0.0 ? row[static_cast<size_t>(k)] / row_sum : 0.0);
        }
    }
    return bank;
}
}  // namespace

std::vector<float> resample_stereo(const std::vector<float>& frames, int from_hz, int to_hz) {
    if (from_hz <= 0 || to_hz <= 0 || from_hz == to_hz) return frames;
    const int g = std::gcd(from_hz, to_hz);
    const int up = to_hz / g;      // phases per input frame
    const int down = from_hz / g;  // input advance per output frame, in phases
    const int64_t in_count = static_cast<int64_t>(frames.size() / 2);
    const int64_t out_count = (in_count * up + down - 1) / down;

    // Downsampling must also cut what the lower rate cannot hold.
    const double cutoff =
        passband_fraction * (to_hz < from_hz ? static_cast<double>(to_hz) / from_hz : 1.0);
    const filter_bank bank = make_filter_bank(up, cutoff);
    const int width = 2 * bank.half_width;

    std::vector<float> out(static_cast<size_t>(out_count) * 2);
    for (int64_t j = 0; j < out_count; ++j) {
        const int64_t position = j * down;  // in phases
        const int64_t whole = position / up;
        const int phase = static_cast<int>(position % up);
        const float* row = &bank.taps[static_cast<size_t>(phase) * width];
        const int64_t first = whole - bank.half_width + 1;
        // Only the taps that fall on the stream; outside it is silence.
        const int k_begin = first < 0 ? static_cast<int>(-first) : 0;
        const int k_end = first + width > in_count ? static_cast<int>(in_count - first) : width;
        const float* in = frames.data() + 2 * (first + k_begin);
        double left = 0.0;
        double right = 0.0;
        for (int k = k_begin; k < k_end; ++k, in += 2) {
            left += row[k] * in[0];
            right += row[k] * in[1];
        }
        out[static_cast<size_t>(j) * 2] = static_cast<float>(left);
        out[static_cast<size_t>(j) * 2 + 1] = static_cast<float>(right);
    }
    return out;
}
