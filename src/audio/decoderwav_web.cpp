// decoderwav in the browser, where emscripten's SDL has neither a WAV reader nor an audio
// converter: the RIFF/WAVE file is read here, and its PCM converted to signed 16-bit stereo at
// 44100 Hz as SDL 1.2 converts it on the desktop. 8-bit samples become 16-bit by their sign bit
// and a shift, mono is doubled into both channels, more than two channels keep the first two,
// and another rate is stepped through at the device's rate (nearest earlier sample). What is not
// uncompressed PCM of 8 or 16 bits stays silent. Depends on decoder.
#include "audio/decoderwav.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr std::uint32_t device_rate_hz = 44100;
constexpr std::uint16_t pcm_format = 1;

std::uint32_t read_le32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint16_t read_le16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

struct wav_layout {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    std::size_t sample_bytes = 0;
};

// The format and the sample data of a RIFF/WAVE file; false when either is missing. A chunk that
// claims more bytes than the file holds is cut to what is there.
bool read_layout(const unsigned char* file, std::size_t size, wav_layout& layout) {
    if (size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) {
        return false;
    }
    bool have_format = false;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = file + at;
        std::size_t length = read_le32(chunk + 4);
        if (length > size - at - 8) length = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            layout.format = read_le16(chunk + 8);
            layout.channels = read_le16(chunk + 10);
            layout.rate = read_le32(chunk + 12);
            layout.bits = read_le16(chunk + 22);
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && have_format) {
            layout.samples = chunk + 8;
            layout.sample_bytes = length;
            return true;
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

std::int16_t sample_at(const wav_layout& layout, std::size_t frame, int channel) {
    const std::size_t bytes = layout.bits / 8;
    const unsigned char* at = layout.samples + (frame * layout.channels + channel) * bytes;
    if (bytes == 1) return static_cast<std::int16_t>((at[0] ^ 0x80) << 8);
    return static_cast<std::int16_t>(read_le16(at));
}
}  // namespace

void decoderwav::decode() {
    int count = 0;
    source.take(0, &count);
    const unsigned char* bytes = source.take(count, nullptr);
    if (!bytes || count <= 0) return;

    wav_layout layout;
    if (!read_layout(bytes, static_cast<std::size_t>(count), layout)) return;
    if (layout.format != pcm_format || (layout.bits != 8 && layout.bits != 16) ||
        layout.channels == 0 || layout.rate == 0) {
        return;
    }
    const std::size_t frames = layout.sample_bytes / (layout.channels * (layout.bits / 8u));
    const std::size_t out_frames =
        static_cast<std::size_t>(static_cast<std::uint64_t>(frames) * device_rate_hz / layout.rate);
    std::vector<unsigned char> converted;
    converted.reserve(out_frames * 4);
    for (std::size_t i = 0; i < out_frames; ++i) {
        const std::size_t frame =
            static_cast<std::size_t>(static_cast<std::uint64_t>(i) * layout.rate / device_rate_hz);
        const std::int16_t left = sample_at(layout, frame, 0);
        const std::int16_t right = sample_at(layout, frame, layout.channels > 1 ? 1 : 0);
        for (const std::int16_t value : {left, right}) {
            const auto word = static_cast<std::uint16_t>(value);
            converted.push_back(static_cast<unsigned char>(word & 0xff));
            converted.push_back(static_cast<unsigned char>(word >> 8));
        }
    }
    if (!converted.empty()) buffer.append(converted.data(), static_cast<int>(converted.size()));
    source.assign(nullptr, 0);
}
