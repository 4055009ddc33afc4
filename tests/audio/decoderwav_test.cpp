// Tests of decoderwav on real SDL loading and conversion: device-format files pass unchanged,
// other formats come out as 16-bit stereo at 44100 Hz, and files SDL refuses stay silent.
// The WAV files are written by the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "audio/decoderwav.h"
#include "audio_files.h"

using namespace audio_test;

namespace {
constexpr int pcm_format = 1;

// Builds and decodes a decoderwav for bytes written to a scratch file.
std::unique_ptr<decoderwav> decoded(const char* name, const bytes& content) {
    const std::string path = write_file(name, content);
    std::unique_ptr<decoderwav> wav(new decoderwav(path.c_str(), 16, 2));
    wav->decode();
    return wav;
}
}  // namespace

TEST(decoderwav, a_device_format_file_is_appended_byte_for_byte) {
    const bytes pcm = s16_bytes(ramp_frames(3000));
    std::unique_ptr<decoderwav> wav =
        decoded("device.wav", wav_bytes(pcm_format, 2, 44100, 16, pcm));
    ASSERT_EQ(wav->buffer.get_length(), static_cast<int>(pcm.size()));
    EXPECT_EQ(std::memcmp(wav->buffer.get_data(), pcm.data(), pcm.size()), 0);
    EXPECT_EQ(wav->source.get_size(), 0);
}

TEST(decoderwav, mono_and_8_bit_files_become_16_bit_stereo) {
    const std::vector<int> mono = {100, -200, 300, 32767, -32768, 0};
    std::unique_ptr<decoderwav> wav =
        decoded("mono16.wav", wav_bytes(pcm_format, 1, 44100, 16, s16_bytes(mono)));
    ASSERT_EQ(wav->buffer.get_length(), static_cast<int>(mono.size() * 4));
    // SDL's converter works in floating point and may move a sample by one step at full scale.
    for (size_t i = 0; i < mono.size(); ++i) {
        EXPECT_NEAR(sample_at(wav->buffer.get_data(), 2 * i), mono[i], 1) << i;
        EXPECT_EQ(sample_at(wav->buffer.get_data(), 2 * i + 1),
                  sample_at(wav->buffer.get_data(), 2 * i))
            << i;
    }

    // Unsigned 8-bit: 0x80 is silence, each step is 256 at 16 bits (give or take the converter's
    // rounding of one step).
    const bytes eight = {0x80, 0xC0, 0x40, 0xFF, 0x00, 0x81};
    wav = decoded("mono8.wav", wav_bytes(pcm_format, 1, 44100, 8, eight));
    ASSERT_EQ(wav->buffer.get_length(), static_cast<int>(eight.size() * 4));
    for (size_t i = 0; i < eight.size(); ++i) {
        const int expected = (eight[i] - 128) * 256;
        EXPECT_NEAR(sample_at(wav->buffer.get_data(), 2 * i), expected, 1) << i;
        EXPECT_EQ(sample_at(wav->buffer.get_data(), 2 * i + 1),
                  sample_at(wav->buffer.get_data(), 2 * i));
    }
}

TEST(decoderwav, a_22050_hz_file_is_converted_to_twice_the_frames_at_the_same_level) {
    struct rate_case {
        const char* name;
        int bits;
        int channels;
        bytes data;
        int frames;
    };
    const int frames = 2000;
    bytes eight_bit(frames, 0xA0);  // +32 steps: 8192 at 16 bits
    const rate_case cases[] = {
        {"s16_22050.wav", 16, 2, s16_bytes(constant_frames(frames, 8192, -8192)), frames},
        {"u8_mono_22050.wav", 8, 1, eight_bit, frames},
    };
    for (const rate_case& each : cases) {
        SCOPED_TRACE(each.name);
        std::unique_ptr<decoderwav> wav =
            decoded(each.name, wav_bytes(pcm_format, each.channels, 22050, each.bits, each.data));
        const int out_frames = wav->buffer.get_length() / 4;
        EXPECT_EQ(wav->buffer.get_length() % 4, 0);
        EXPECT_NEAR(out_frames, 2 * each.frames,
                    64);  // the converter may hold back a filter's worth
        // Away from the ends, where the resampling filter meets silence, the level is kept.
        for (int i = out_frames / 4; i < out_frames * 3 / 4; ++i) {
            ASSERT_NEAR(sample_at(wav->buffer.get_data(), 2 * i), 8192, 64) << i;
            const int right = sample_at(wav->buffer.get_data(), 2 * i + 1);
            ASSERT_NEAR(right, each.channels == 2 ? -8192 : 8192, 64) << i;
        }
    }
}

TEST(decoderwav, a_cut_off_file_gives_the_whole_frames_that_are_there) {
    struct cut_case {
        const char* name;
        uint32_t claimed_bytes;  // what the data chunk says it holds
        size_t present_bytes;    // what the file holds
        int frames;
    };
    const cut_case cases[] = {
        {"claims_4gb.wav", 0xFFFFFF00u, 64, 16},  // SDL would allocate all it claims
        {"claims_double.wav", 128, 64, 16},
        {"half_frame.wav", 66, 66, 16},
    };
    for (const cut_case& each : cases) {
        SCOPED_TRACE(each.name);
        bytes file = wav_bytes(pcm_format, 2, 44100, 16, s16_bytes(ramp_frames(32)));
        file.resize(44 + each.present_bytes);
        for (int k = 0; k < 4; ++k)
            file[40 + k] = static_cast<unsigned char>(each.claimed_bytes >> (8 * k));
        std::unique_ptr<decoderwav> wav = decoded(each.name, file);
        ASSERT_EQ(wav->buffer.get_length(), each.frames * 4);
        for (int i = 0; i < each.frames; ++i)
            ASSERT_EQ(sample_at(wav->buffer.get_data(), 2 * i), i);
    }
}

TEST(decoderwav, files_sdl_refuses_give_an_empty_buffer) {
    struct refused_case {
        const char* name;
        bytes content;
    };
    bytes not_wave = wav_bytes(pcm_format, 2, 44100, 16, s16_bytes(constant_frames(8, 1, 1)));
    std::memcpy(&not_wave[8], "AVI ", 4);
    bytes truncated = wav_bytes(pcm_format, 2, 44100, 16, s16_bytes(constant_frames(8, 1, 1)));
    truncated.resize(30);  // cut inside the fmt chunk
    const refused_case cases[] = {
        {"riff_avi.wav", not_wave},
        {"riff_only.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0}},
        {"truncated_fmt.wav", truncated},
        {"pcm32.wav", wav_bytes(pcm_format, 2, 44100, 32, bytes(64, 1))},
        {"no_channels.wav", wav_bytes(pcm_format, 0, 44100, 16, bytes(64, 1))},
        {"unknown_format.wav", wav_bytes(0x1234, 2, 44100, 16, bytes(64, 1))},
    };
    for (const refused_case& each : cases) {
        SCOPED_TRACE(each.name);
        std::unique_ptr<decoderwav> wav = decoded(each.name, each.content);
        EXPECT_EQ(wav->buffer.get_length(), 0);
        EXPECT_TRUE(wav->buffer.at_end());
    }
}

TEST(decoderwav, an_empty_or_missing_file_decodes_to_nothing) {
    for (const std::string& path : {write_file("zero.wav", {}), scratch_path("absent.wav")}) {
        decoderwav wav(path.c_str(), 16, 2);
        wav.decode();
        EXPECT_EQ(wav.buffer.get_length(), 0);
    }
}
