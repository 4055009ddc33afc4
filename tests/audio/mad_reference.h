// A bare libmad decode loop (stream, frame, synth) over a whole file in memory, for checking
// decodermp3 sample for sample and as the baseline of its benchmark. Depends on libmad and
// scale_sample.
#pragma once

#include <mad.h>

#include <cstdint>
#include <vector>

#include "audio/decodermp3.h"

namespace audio_test {

// Decodes every frame libmad can, skipping damaged ones, into interleaved stereo 16-bit samples
// at the stream's own rate (mono duplicated). rate_hz receives the last frame's rate.
inline std::vector<int16_t> bare_mad_decode(const std::vector<unsigned char>& file, int* rate_hz) {
    std::vector<unsigned char> input(file);
    input.resize(file.size() + MAD_BUFFER_GUARD, 0);
    std::vector<int16_t> out;
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, input.data(), input.size());
    for (;;) {
        if (mad_frame_decode(&frame, &stream) == -1) {
            if (MAD_RECOVERABLE(stream.error)) continue;
            break;  // out of data, or lost for good
        }
        mad_synth_frame(&synth, &frame);
        if (rate_hz) *rate_hz = static_cast<int>(synth.pcm.samplerate);
        for (unsigned i = 0; i < synth.pcm.length; ++i) {
            const int left = scale_sample(synth.pcm.samples[0][i]);
            const int right =
                synth.pcm.channels == 2 ? scale_sample(synth.pcm.samples[1][i]) : left;
            out.push_back(static_cast<int16_t>(left));
            out.push_back(static_cast<int16_t>(right));
        }
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return out;
}

}  // namespace audio_test
