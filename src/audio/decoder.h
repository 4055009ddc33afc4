// decoder: turns one encoded sound file into device-format PCM (interleaved stereo, signed
// 16-bit little-endian, 44100 Hz) in one call. decoderwav and decodermp3 are its two kinds;
// sniff_file tells them apart by the file's first bytes and create_decoder builds and runs the
// right one. Depends on pcmbuffer and memfile.
#pragma once

#include "audio/memfile.h"
#include "audio/pcmbuffer.h"

class decoder {
public:
    // Takes the output format (the game always asks for 16 bits and 2 channels) and reads the
    // whole file into source; the buffer is made first.
    decoder(const char* path, int bits_wanted, int channels_wanted);
    virtual ~decoder() = default;
    decoder(const decoder&) = delete;
    decoder& operator=(const decoder&) = delete;

    // Decodes all of source into buffer, then empties source so that the encoded bytes are freed.
    virtual void decode() = 0;

    pcmbuffer buffer;  // the decoded PCM, read by the mixer's callback
    memfile source;    // the encoded file, empty once decoded
    int bits;
    int channels;
};

enum file_kind { kind_other = 0, kind_wav = 1, kind_mp3 = 2 };

// Looks at the first five bytes of a file: "RIFF" is a WAV file; an ID3v2 tag, or a first frame
// header of FF FB 90 (MPEG-1 Layer III, 128 kbit/s, 44100 Hz, no CRC), is an MP3 file. A file
// that cannot be opened or holds fewer than five bytes is kind_other.
file_kind sniff_file(const char* path);

// Builds the decoder for the file's kind and decodes the whole file before returning it; none for
// kind_other. The caller owns the result.
decoder* create_decoder(const char* path);
