// sound: decoding on demand, starting, looping, and adding the sound's frames into the mixer's
// output. The game thread changes the play state under the audio device's lock (SDL_LockAudio),
// which SDL also holds while it runs the mixer's callback, so the callback never sees a list or a
// read position half-changed. Depends on decoder, mixer and SDL.
#include "audio/sound.h"

#include "audio/decoder.h"
#include "audio/mixer.h"

namespace {
// The mixer saturates every addition to this range; the lower bound mirrors the upper one.
constexpr int loudest_sample = 32767;
constexpr int quietest_sample = -32767;
constexpr int frame_bytes = 4;  // a left and a right signed 16-bit sample

int saturate(int value) {
    return value > loudest_sample ? loudest_sample
                                  : (value < quietest_sample ? quietest_sample : value);
}
}  // namespace

sound::sound(const char* path_given, mixer* owner_given)
    : path(path_given ? path_given : ""), is_null(path.empty()), owner(owner_given) {}

sound::~sound() {
    delete owned_decoder;
}

void sound::ensure_decoder() {
    if (is_null || owned_decoder) return;
    owned_decoder = create_decoder(path.c_str());
}

void sound::set_playing(bool flag) {
    if (!flag || playing || is_null) return;
    // Decoding happens before the lock is taken, so the callback is never held up by a file.
    if (!owned_decoder) ensure_decoder();
    if (!owned_decoder) return;
    SDL_LockAudio();
    start_while_locked();
    SDL_UnlockAudio();
}

void sound::set_looping(bool flag) {
    if (is_null) return;
    SDL_LockAudio();
    looping = flag;
    SDL_UnlockAudio();
}

void sound::restart() {
    if (is_null) return;
    if (!owned_decoder) {
        set_playing(true);  // never decoded, so never played: there is nothing to rewind
        return;
    }
    SDL_LockAudio();
    owned_decoder->buffer.rewind();
    start_while_locked();
    SDL_UnlockAudio();
}

void sound::start_while_locked() {
    if (playing || !owner) return;
    playing = true;
    owner->playing_list.push_back(this);
}

void sound::mix_into(Sint16* samples, int count) {
    if (is_null || !playing || !owned_decoder) return;
    pcmbuffer& pcm = owned_decoder->buffer;
    // The held frame: what was read last in this call. A sound that ends mid-buffer keeps adding
    // its last frame to the end of this buffer; the next call starts from silence.
    unsigned char held[frame_bytes] = {0, 0, 0, 0};
    for (int i = 0; i + 1 < count; i += 2) {
        if (looping && pcm.at_end() && pcm.get_length() > 0) pcm.rewind();
        if (!pcm.at_end()) pcm.read(held, frame_bytes);
        const int left = static_cast<Sint16>(static_cast<Uint16>(held[0] | (held[1] << 8)));
        const int right = static_cast<Sint16>(static_cast<Uint16>(held[2] | (held[3] << 8)));
        samples[i] = static_cast<Sint16>(saturate(samples[i] + left));
        samples[i + 1] = static_cast<Sint16>(saturate(samples[i + 1] + right));
    }
}
