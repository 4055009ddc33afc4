// decodermp3: decodes MPEG audio (the game's music) with libmad's synchronous decoder, the whole
// file handed over in one piece. Every sample is scaled from libmad's fixed point to signed
// integers; mono becomes stereo, and streams at rates other than 44100 Hz are resampled to it.
// Depends on decoder, resampler and libmad.
#pragma once

#include <mad.h>

#include <vector>

#include "audio/decoder.h"

class decodermp3 : public decoder {
public:
    decodermp3(const char* path, int bits_wanted, int channels_wanted);
    ~decodermp3() override;

    void decode() override;

    // libmad's callbacks; data is the decodermp3.
    static enum mad_flow mp3_input(void* data, struct mad_stream* stream);
    static enum mad_flow mp3_output(void* data, const struct mad_header* header,
                                    struct mad_pcm* pcm);
    static enum mad_flow mp3_error(void* data, struct mad_stream* stream, struct mad_frame* frame);

    // How often libmad asked for input: a whole decode asks twice, once for the file and once
    // to be told to stop.
    int input_calls = 0;

private:
    // Samples are staged and added to the buffer a decoded frame at a time.
    void append_sample(int value);
    void append_staged();
    void flush_other_rate();

    mad_decoder mad;
    // The whole file plus libmad's guard of zero bytes, alive while libmad decodes it.
    std::vector<unsigned char> input;
    // Frames of a stream not at 44100 Hz (stereo, full scale 1.0), kept until the stream's rate
    // changes or it ends, and then resampled into buffer.
    std::vector<float> other_rate_frames;
    int other_rate_hz = 0;
    std::vector<unsigned char> staged;
};

// Rounds, clips and quantises a libmad sample (28 fractional bits) to a signed integer of the
// given bits: +1.0 gives the largest value, -1.0 and below the smallest.
int scale_sample(mad_fixed_t sample, int bits = 16);
