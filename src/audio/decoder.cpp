// decoder construction, file sniffing and the choice of decoder. Depends on decoderwav and
// decodermp3 for the two kinds, and on the C library's stdio.
#include "audio/decoder.h"

#include <cstdio>
#include <cstring>

#include "audio/decodermp3.h"
#include "audio/decoderwav.h"

namespace {
// The game's decoders all produce the device format.
constexpr int device_bits = 16;
constexpr int device_channels = 2;
constexpr size_t sniff_bytes = 5;
}  // namespace

decoder::decoder(const char* path, int bits_wanted, int channels_wanted)
    : bits(bits_wanted), channels(channels_wanted) {
    source.load_file(path);
}

file_kind sniff_file(const char* path) {
    unsigned char head[sniff_bytes] = {};
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return kind_other;
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got < sniff_bytes) return kind_other;

    if (std::memcmp(head, "RIFF", 4) == 0) return kind_wav;
    if (std::memcmp(head, "ID3", 3) == 0) return kind_mp3;
    const unsigned char mpeg1_layer3_128k_44100[3] = {0xFF, 0xFB, 0x90};
    if (std::memcmp(head, mpeg1_layer3_128k_44100, 3) == 0) return kind_mp3;
    return kind_other;
}

decoder* create_decoder(const char* path) {
    decoder* made = nullptr;
    switch (sniff_file(path)) {
        case kind_wav:
            made = new decoderwav(path, device_bits, device_channels);
            break;
        case kind_mp3:
            made = new decodermp3(path, device_bits, device_channels);
            break;
        case kind_other:
            return nullptr;
    }
    made->decode();
    return made;
}
