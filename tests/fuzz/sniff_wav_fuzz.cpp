// Fuzz target: arbitrary bytes as a sound file. They are written to a scratch file and given to
// create_decoder, which sniffs them and decodes whatever kind they claim to be; the same bytes
// also go straight to a decoderwav. Nothing may crash, read out of bounds or overflow, and a
// decoded buffer always holds whole frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/decoder.h"
#include "audio/decoderwav.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string& path = scratch_file();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    sniff_file(path.c_str());
    if (decoder* made = create_decoder(path.c_str())) {
        if (made->buffer.get_length() % 2 != 0) std::abort();
        delete made;
    }

    decoderwav wav("", 16, 2);  // no file: the bytes are handed over in memory
    wav.source.assign(data, static_cast<int>(size));
    wav.decode();
    if (wav.buffer.get_length() % 4 != 0) std::abort();
    return 0;
}
