// decoderwav: decodes a RIFF/WAVE file through SDL's WAV reader and converts it with SDL's audio
// converter to the device format, whatever the file's sample format, channels and rate.
// Depends on decoder and SDL.
#pragma once

#include "audio/decoder.h"

class decoderwav : public decoder {
public:
    decoderwav(const char* path, int bits_wanted, int channels_wanted)
        : decoder(path, bits_wanted, channels_wanted) {}
    // A file SDL will not load as WAV leaves the buffer empty (and source still full).
    void decode() override;
};
