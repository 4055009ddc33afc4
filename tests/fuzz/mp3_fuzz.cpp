// Fuzz target: arbitrary bytes given to decodermp3 in memory. Nothing may crash, read out of
// bounds or overflow; a decoded buffer always holds whole stereo frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/decodermp3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    decodermp3 mp3("", 16, 2);  // no file: the bytes are handed over in memory
    mp3.source.assign(data, static_cast<int>(size));
    mp3.decode();
    if (mp3.buffer.get_length() % 4 != 0) std::abort();
    if (mp3.input_calls > 2) std::abort();
    return 0;
}
