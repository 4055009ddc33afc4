// mixer: opening the device, the table of sounds, and the callback that sums them.
// Depends on sound and SDL's audio.
#include "audio/mixer.h"

#include <cstdio>
#include <cstring>

#include "audio/decoder.h"

namespace {
constexpr int device_rate_hz = 44100;
constexpr Uint8 device_channels = 2;
constexpr Uint16 callback_frames = 1024;  // 4096 bytes, about 23 ms
// Room for every sound the game loads, so that starting one rarely grows the list.
constexpr size_t expected_sounds = 32;
}  // namespace

mixer::mixer() : null_sound("", this) {
    sounds.reserve(expected_sounds);
    playing_list.reserve(expected_sounds);

    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.freq = device_rate_hz;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = device_channels;
    wanted.samples = callback_frames;
    wanted.callback = mix_callback;
    wanted.userdata = this;
    // Nothing asked back: SDL converts to the hardware's own format behind the callback's back.
    if (SDL_OpenAudio(&wanted, nullptr) < 0) {
        std::printf("There was an error opening the audio device\n");
        std::fflush(stdout);
        return;
    }
    SDL_PauseAudio(0);
    is_open = true;
}

mixer::~mixer() {
    // The callback stops before the sounds it reads go away.
    if (is_open) SDL_CloseAudio();
    for (sound* each : sounds) delete each;
}

int mixer::load(const char* path) {
    return load(path, nullptr);
}

int mixer::load(const char* path, std::unique_ptr<decoder> decoded) {
    sound* loaded = new sound(path, this);
    sounds.push_back(loaded);
    if (decoded && !loaded->is_null_sound()) {
        loaded->owned_decoder = decoded.release();
    } else if (is_open) {
        loaded->ensure_decoder();
    }
    return static_cast<int>(sounds.size()) - 1;
}

sound& mixer::get(int index) {
    if (index < 0 || index >= static_cast<int>(sounds.size())) return null_sound;
    return *sounds[static_cast<size_t>(index)];
}

void mixer::mix_callback(void* userdata, Uint8* stream, int len) {
    if (!stream || len <= 0) return;
    std::memset(stream, 0, static_cast<size_t>(len));
    mixer* self = static_cast<mixer*>(userdata);
    if (!self) return;
    Sint16* samples = reinterpret_cast<Sint16*>(stream);
    for (sound* each : self->playing_list) each->mix_into(samples, len / 2);
}
