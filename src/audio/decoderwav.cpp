// decoderwav: SDL_LoadWAV_RW over the in-memory file, SDL_BuildAudioCVT/SDL_ConvertAudio to
// signed 16-bit stereo at 44100 Hz, the converted bytes appended to the buffer. Depends on SDL.
#include "audio/decoderwav.h"

#include <SDL/SDL.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int device_rate_hz = 44100;
constexpr int device_channels = 2;
constexpr int device_frame_bytes = 4;
constexpr size_t riff_header_bytes = 12;  // "RIFF", the length, "WAVE"
constexpr size_t chunk_header_bytes = 8;  // the chunk's name and length

uint32_t read_le32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void write_le32(unsigned char* at, uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(value >> (8 * k));
}

// A damaged or cut-off file can claim chunks far longer than the file, and SDL allocates what a
// chunk claims before it finds out. Each claimed length is cut to the bytes that are really there.
void fit_chunks_to_file(std::vector<unsigned char>& file) {
    const size_t size = file.size();
    if (size < riff_header_bytes) return;
    if (read_le32(&file[4]) > size - 8) write_le32(&file[4], static_cast<uint32_t>(size - 8));
    size_t at = riff_header_bytes;
    while (at + chunk_header_bytes <= size) {
        const size_t room = size - at - chunk_header_bytes;
        size_t length = read_le32(&file[at + 4]);
        if (length > room) {
            length = room;
            write_le32(&file[at + 4], static_cast<uint32_t>(length));
        }
        at += chunk_header_bytes + length + (length & 1);  // chunks are padded to even lengths
    }
}
}  // namespace

void decoderwav::decode() {
    int count = 0;
    source.take(0, &count);
    const unsigned char* bytes = source.take(count, nullptr);
    if (!bytes || count <= 0) return;

    std::vector<unsigned char> file(bytes, bytes + count);
    fit_chunks_to_file(file);
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!stream) return;
    SDL_AudioSpec wav_spec;
    Uint8* wav_data = nullptr;
    Uint32 wav_length = 0;
    const SDL_AudioSpec* loaded = SDL_LoadWAV_RW(stream, 0, &wav_spec, &wav_data, &wav_length);
    SDL_RWclose(stream);
    if (!loaded || !wav_data) return;  // not a WAV SDL accepts: the sound stays silent

    // The conversion may grow the data (more channels, more bits, a higher rate): the work block
    // is as large as the converter says it may need, and only what it produced is kept. A format
    // the converter cannot handle leaves the sound silent.
    SDL_AudioCVT conversion;
    std::memset(&conversion, 0, sizeof conversion);
    const int built =
        SDL_BuildAudioCVT(&conversion, wav_spec.format, wav_spec.channels, wav_spec.freq,
                          AUDIO_S16LSB, device_channels, device_rate_hz);
    const int64_t multiplier = conversion.len_mult > 0 ? conversion.len_mult : 1;
    const int64_t block_bytes = static_cast<int64_t>(wav_length) * multiplier;
    unsigned char* block = nullptr;
    if (built >= 0 && wav_length <= INT_MAX && block_bytes <= INT_MAX) {
        block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(block_bytes)));
    }
    if (block) {
        std::memcpy(block, wav_data, wav_length);
        conversion.buf = block;
        conversion.len = static_cast<int>(wav_length);
        if (built > 0) {
            if (SDL_ConvertAudio(&conversion) < 0) conversion.len_cvt = 0;
        } else {
            conversion.len_cvt = conversion.len;  // already in the device format
        }
    }
    SDL_FreeWAV(wav_data);
    if (block) {
        int converted = conversion.len_cvt;
        if (converted > block_bytes) converted = static_cast<int>(block_bytes);
        converted -= converted % device_frame_bytes;  // whole frames only
        if (converted > 0) buffer.append(block, converted);
        std::free(block);
    }
    source.assign(nullptr, 0);
}
