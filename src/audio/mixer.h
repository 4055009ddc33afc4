// mixer: owns the audio device and every sound the game has loaded. It opens the device once in
// the one format the whole audio code uses (interleaved stereo, signed 16-bit little-endian,
// 44100 Hz, 1024 frames a callback), hands out sounds by index, and in the device's callback adds
// every started sound into the output with saturation. Depends on sound, decoder and SDL.
#pragma once

#include <SDL/SDL.h>

#include <memory>
#include <vector>

#include "audio/sound.h"

class mixer {
public:
    // Opens and starts the audio device. On failure it prints "There was an error opening the
    // audio device" and stays closed: sounds still load (decoded at their first start) but
    // nothing is heard.
    mixer();
    ~mixer();
    mixer(const mixer&) = delete;
    mixer& operator=(const mixer&) = delete;

    // Makes a sound for the file and returns its index: 0, 1, 2, ... in the order of the calls.
    // With the device open the file is decoded here, whole. Never fails: a file that cannot be
    // decoded gives a silent sound.
    int load(const char* path);
    // The same for a file already decoded (on another thread, say): the sound takes decoded,
    // which must come from create_decoder(path), in place of decoding the file here. A null
    // decoded loads the file as above.
    int load(const char* path, std::unique_ptr<decoder> decoded);
    // The sound with that index, or the null sound when the index is out of range.
    sound& get(int index);

    // The device callback: fills len bytes of stream with the sum of the started sounds, in the
    // order they were first started. Called on the audio thread, or directly on a buffer.
    static void mix_callback(void* userdata, Uint8* stream, int len);

    bool device_open() const { return is_open; }
    int sound_count() const { return static_cast<int>(sounds.size()); }
    // How many sounds have been started (each is listed once); read on the game thread.
    int playing_count() const { return static_cast<int>(playing_list.size()); }

private:
    friend class sound;

    sound null_sound;
    std::vector<sound*> sounds;
    // Started sounds in the order of their first start. The game thread adds to it under the
    // audio lock; the callback, which SDL runs under that lock, walks it.
    std::vector<sound*> playing_list;
    bool is_open = false;
};
