// decodermp3: libmad's synchronous decode over the in-memory file. The input callback hands over
// the whole file once and stops the decoder the next time it is asked; the output callback
// appends each decoded frame's samples to the buffer as interleaved stereo. Streams at 44100 Hz
// go straight in, sample for sample; others are gathered and resampled so that they keep their
// speed and pitch in the mixer, which plays one frame per device frame. Depends on libmad.
#include "audio/decodermp3.h"

#include <cmath>
#include <cstring>

#include "audio/resampler.h"

namespace {
constexpr int device_rate_hz = 44100;
// Output sample sizes the scaler can make: at most 28 bits of libmad's fraction are meaningful.
constexpr int fewest_bits = 8;
constexpr int most_bits = 24;
// Resampled samples go to the buffer in blocks of about this size.
constexpr size_t staged_bytes = 16384;

int clamp_bits(int bits) {
    return bits < fewest_bits ? fewest_bits : (bits > most_bits ? most_bits : bits);
}
}  // namespace

int scale_sample(mad_fixed_t sample, int bits) {
    bits = clamp_bits(bits);
    // Widen first: rounding a value near the top of mad_fixed_t's range must not overflow.
    long long s = static_cast<long long>(sample) + (1ll << (MAD_F_FRACBITS - bits));
    if (s < -static_cast<long long>(MAD_F_ONE)) s = -static_cast<long long>(MAD_F_ONE);
    if (s > MAD_F_ONE - 1) s = MAD_F_ONE - 1;
    return static_cast<int>(s >> (MAD_F_FRACBITS + 1 - bits));
}

decodermp3::decodermp3(const char* path, int bits_wanted, int channels_wanted)
    : decoder(path, bits_wanted, channels_wanted) {
    mad_decoder_init(&mad, this, mp3_input, nullptr, nullptr, mp3_output, mp3_error, nullptr);
}

decodermp3::~decodermp3() {
    mad_decoder_finish(&mad);
}

void decodermp3::decode() {
    mad_decoder_run(&mad, MAD_DECODER_MODE_SYNC);
    flush_other_rate();
    input.clear();
    input.shrink_to_fit();
    staged.clear();
    staged.shrink_to_fit();
    source.assign(nullptr, 0);
}

enum mad_flow decodermp3::mp3_input(void* data, struct mad_stream* stream) {
    decodermp3* self = static_cast<decodermp3*>(data);
    ++self->input_calls;
    int remaining = 0;
    self->source.take(0, &remaining);
    if (self->source.at_end()) return MAD_FLOW_STOP;
    const unsigned char* bytes = self->source.take(remaining, nullptr);
    if (!bytes) return MAD_FLOW_STOP;
    // libmad decodes a frame only when MAD_BUFFER_GUARD bytes follow it; the zero bytes after the
    // file let it decode the last frame too instead of dropping it.
    self->input.assign(bytes, bytes + remaining);
    self->input.resize(static_cast<size_t>(remaining) + MAD_BUFFER_GUARD, 0);
    mad_stream_buffer(stream, self->input.data(), self->input.size());
    return MAD_FLOW_CONTINUE;
}

enum mad_flow decodermp3::mp3_output(void* data, const struct mad_header*, struct mad_pcm* pcm) {
    decodermp3* self = static_cast<decodermp3*>(data);
    const bool stereo_source = pcm->channels == 2;
    const int rate = static_cast<int>(pcm->samplerate);
    if (rate != self->other_rate_hz) self->flush_other_rate();

    if (rate == device_rate_hz || rate <= 0) {
        for (unsigned i = 0; i < pcm->length; ++i) {
            int value = scale_sample(pcm->samples[0][i], self->bits);
            self->append_sample(value);
            if (stereo_source) value = scale_sample(pcm->samples[1][i], self->bits);
            if (self->channels == 2) self->append_sample(value);
        }
        self->append_staged();
        return MAD_FLOW_CONTINUE;
    }

    self->other_rate_hz = rate;
    for (unsigned i = 0; i < pcm->length; ++i) {
        const float left = static_cast<float>(mad_f_todouble(pcm->samples[0][i]));
        const float right =
            stereo_source ? static_cast<float>(mad_f_todouble(pcm->samples[1][i])) : left;
        self->other_rate_frames.push_back(left);
        self->other_rate_frames.push_back(right);
    }
    return MAD_FLOW_CONTINUE;
}

enum mad_flow decodermp3::mp3_error(void*, struct mad_stream*, struct mad_frame*) {
    return MAD_FLOW_CONTINUE;  // a damaged or unsupported frame is skipped
}

void decodermp3::append_sample(int value) {
    // The low bits / 8 bytes of the value, little-endian.
    const int count = clamp_bits(bits) / 8;
    const unsigned v = static_cast<unsigned>(value);
    for (int k = 0; k < count; ++k) staged.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

void decodermp3::append_staged() {
    buffer.append(staged.data(), static_cast<int>(staged.size()));
    staged.clear();
}

void decodermp3::flush_other_rate() {
    if (!other_rate_frames.empty()) {
        const std::vector<float> resampled =
            resample_stereo(other_rate_frames, other_rate_hz, device_rate_hz);
        constexpr double fixed_one = static_cast<double>(MAD_F_ONE);
        for (size_t i = 0; i < resampled.size(); i += 2) {
            for (size_t c = 0; c < 2; ++c) {
                if (c == 1 && channels != 2) break;
                // Back to libmad's fixed point (within its range) so that rounding and clipping
                // are those of every other sample.
                double fixed = std::nearbyint(resampled[i + c] * fixed_one);
                if (fixed > 2147483647.0) fixed = 2147483647.0;
                if (fixed < -2147483648.0) fixed = -2147483648.0;
                append_sample(scale_sample(static_cast<mad_fixed_t>(fixed), bits));
            }
            if (staged.size() >= staged_bytes) append_staged();
        }
        append_staged();
    }
    other_rate_frames.clear();
    other_rate_hz = 0;
}
