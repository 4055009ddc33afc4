// decoderwav: SDL_LoadWAV_RW over the in-memory file, SDL_BuildAudioCVT/SDL_ConvertAudio to
// signed 16-bit stereo at 44100 Hz, the converted bytes appended to the buffer. Depends on SDL.
#include "audio/decoderwav.h"

#include <SDL/SDL.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int device_rate_hz = 44100;
constexpr int device_channels = 2;
}  // namespace

void decoderwav::decode() {
    int count = 0;
    source.take(0, &count);
    const unsigned char* bytes = source.take(count, nullptr);
    if (!bytes || count <= 0) return;

    SDL_RWops* stream = SDL_RWFromConstMem(bytes, count);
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
        if (converted > 0) buffer.append(block, converted);
        std::free(block);
    }
    source.assign(nullptr, 0);
}
