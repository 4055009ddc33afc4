// The seventeen shipped effects and the music, loaded through the game's mixer and decoders: every
// file decodes to device-format PCM; the effects start and end at silence, peak near -6 dBFS and
// differ within their group; the music is an MPEG-1 Layer III stereo stream at 44100 Hz behind an
// ID3v2 tag that decodes to exactly its loop's length and joins its end to its start smoothly.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "portable.h"

namespace {

constexpr int device_rate_hz = 44100;
constexpr double peak_target = 16423.0;  // -6 dBFS of a 16-bit sample

std::string data_file(const std::string& name) {
    return std::string(PITFLING_DATA_DIR) + "/" + name;
}

// Interleaved stereo 16-bit samples of one decoded sound.
struct pcm {
    std::vector<std::int16_t> samples;
    size_t frames() const { return samples.size() / 2; }
};

class ShippedSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_AUDIO);
        sounds = new mixer();
    }
    static void TearDownTestSuite() {
        delete sounds;
        sounds = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Loads the file through the game's mixer and copies out what its decoder produced.
    static pcm decode(const std::string& name) {
        pcm out;
        const int id = sounds->load(data_file(name).c_str());
        sound& s = sounds->get(id);
        s.ensure_decoder();  // the mixer decodes at load only with an open device
        decoder* d = s.get_decoder();
        if (!d) {
            ADD_FAILURE() << name << ": no decoder";
            return out;
        }
        const int length = d->buffer.get_length();
        EXPECT_EQ(length % 4, 0) << name << ": not whole stereo 16-bit frames";
        out.samples.resize(static_cast<size_t>(length) / 2);
        if (length > 0)
            std::memcpy(out.samples.data(), d->buffer.get_data(), out.samples.size() * 2);
        return out;
    }

    static mixer* sounds;
};
mixer* ShippedSound::sounds = nullptr;

int peak_of(const pcm& p) {
    int peak = 0;
    for (std::int16_t s : p.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Correlation of the left channels over the shorter length, from -1 to 1.
double likeness(const pcm& a, const pcm& b) {
    const size_t n = std::min(a.frames(), b.frames());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = a.samples[2 * i], y = b.samples[2 * i];
        ab += x * y, aa += x * x, bb += y * y;
    }
    return ab / std::sqrt(std::max(aa * bb, 1e-9));
}

struct effect_group {
    const char* stem;
    int count;
};
const effect_group groups[] = {{"oof", 5}, {"shoot", 5}, {"hit", 4}, {"spike", 3}};

TEST_F(ShippedSound, EveryEffectIsAWavThatDecodesStartsAndEndsAtSilenceAndPeaksNearMinus6dB) {
    for (const effect_group& g : groups) {
        for (int k = 1; k <= g.count; ++k) {
            const std::string name = "sounds/" + std::string(g.stem) + std::to_string(k) + ".wav";
            EXPECT_EQ(sniff_file(data_file(name).c_str()), kind_wav) << name;
            const pcm p = decode(name);
            ASSERT_GT(p.frames(), 0u) << name;
            const double seconds = static_cast<double>(p.frames()) / device_rate_hz;
            EXPECT_GT(seconds, 0.15) << name;
            EXPECT_LT(seconds, 1.5) << name << " is too long for an effect";
            const int peak = peak_of(p);
            EXPECT_GT(peak, peak_target * 0.8) << name << " is too quiet";
            EXPECT_LT(peak, peak_target * 1.15) << name << " leaves too little headroom";
            // a fade at each end: no step from or to silence that would click
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_LT(std::abs(p.samples[i]), 200) << name << " starts with a click";
                EXPECT_LT(std::abs(p.samples[p.samples.size() - 1 - i]), 200)
                    << name << " ends with a click";
            }
        }
    }
}

TEST_F(ShippedSound, TheVariantsOfAGroupSoundDifferent) {
    for (const effect_group& g : groups) {
        std::vector<pcm> variants;
        for (int k = 1; k <= g.count; ++k)
            variants.push_back(
                decode("sounds/" + std::string(g.stem) + std::to_string(k) + ".wav"));
        for (int i = 0; i < g.count; ++i)
            for (int j = i + 1; j < g.count; ++j)
                EXPECT_LT(likeness(variants[i], variants[j]), 0.8)
                    << g.stem << (i + 1) << " and " << g.stem << (j + 1) << " are near copies";
    }
}

// The first MPEG frame header after the ID3v2 tag.
std::uint32_t first_frame_header(const std::vector<unsigned char>& file) {
    size_t at = 0;
    if (file.size() >= 10 && std::memcmp(file.data(), "ID3", 3) == 0) {
        const size_t tag = (size_t(file[6] & 0x7F) << 21) | (size_t(file[7] & 0x7F) << 14) |
                           (size_t(file[8] & 0x7F) << 7) | size_t(file[9] & 0x7F);
        at = 10 + tag;
    }
    while (at + 4 <= file.size() && !(file[at] == 0xFF && (file[at + 1] & 0xE0) == 0xE0)) ++at;
    if (at + 4 > file.size()) return 0;
    return (std::uint32_t(file[at]) << 24) | (std::uint32_t(file[at + 1]) << 16) |
           (std::uint32_t(file[at + 2]) << 8) | file[at + 3];
}

TEST_F(ShippedSound, TheMusicIsATaggedStereoMpeg1Layer3StreamAt44100Hz) {
    const std::string path = data_file("sounds/music.mp3");
    EXPECT_EQ(sniff_file(path.c_str()), kind_mp3);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> file;
    for (int c; (c = std::fgetc(f)) != EOF;) file.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    ASSERT_GT(file.size(), 10u);
    EXPECT_EQ(std::memcmp(file.data(), "ID3", 3), 0) << "the game knows MP3 by its ID3v2 tag";
    EXPECT_LT(file.size(), 1200u * 1024u) << "the track should stay small";
    const std::uint32_t h = first_frame_header(file);
    ASSERT_NE(h, 0u) << "no MPEG frame";
    EXPECT_EQ((h >> 19) & 3, 3u) << "MPEG-1";
    EXPECT_EQ((h >> 17) & 3, 1u) << "Layer III";
    EXPECT_EQ((h >> 10) & 3, 0u) << "44100 Hz";
    EXPECT_NE((h >> 6) & 3, 3u) << "stereo, not mono";
}

TEST_F(ShippedSound, TheMusicDecodesToItsWholeLoopAndJoinsItsEndToItsStartWithoutAClick) {
    const pcm p = decode("sounds/music.mp3");
    // 48 bars of three beats at 150 beats a minute: 57.6 s, exactly 2205 frames of 1152 samples
    const size_t loop_frames = 2205u * 1152u;
    ASSERT_EQ(p.frames(), loop_frames) << "the decoded loop has the wrong length";

    // Across the loop point the signal stays small and moves in small steps.
    for (size_t i = 0; i < 64; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_LT(std::abs(p.samples[2 * i + ch]), 400) << "start, frame " << i;
            EXPECT_LT(std::abs(p.samples[p.samples.size() - 2 * (i + 1) + ch]), 400)
                << "end, frame " << i;
        }
    }
    // Loud enough to carry the game, quiet enough under the effects, and not clipped.
    double sum = 0;
    size_t clipped = 0;
    for (std::int16_t s : p.samples) {
        sum += double(s) * s;
        clipped += s == 32767 || s == -32768;
    }
    const double rms_dbfs =
        10 * std::log10(sum / static_cast<double>(p.samples.size()) / (32768.0 * 32768.0));
    EXPECT_GT(rms_dbfs, -26.0);
    EXPECT_LT(rms_dbfs, -14.0);
    EXPECT_LT(clipped, p.samples.size() / 10000) << "the music clips";
    // the two channels are not one mono signal twice
    double differ = 0;
    for (size_t i = 0; i < p.frames(); i += 7)
        differ += std::abs(p.samples[2 * i] - p.samples[2 * i + 1]);
    EXPECT_GT(differ / (static_cast<double>(p.frames()) / 7), 20.0);
}

}  // namespace
