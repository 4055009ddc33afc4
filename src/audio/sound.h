// sound: one loaded sound file and its play state. The game knows a sound by the index the mixer
// gave it; the sound's samples come from its decoder's buffer, read by the mixer's callback.
// Depends on decoder (owned) and SDL.
#pragma once

#include <SDL/SDL.h>

#include <string>

class decoder;
class mixer;

class sound {
public:
    // A sound made from the empty path is the null sound: every operation on it does nothing.
    sound(const char* path, mixer* owner);
    ~sound();
    sound(const sound&) = delete;
    sound& operator=(const sound&) = delete;

    // Builds and runs the decoder unless there is one already (or this is the null sound). A file
    // that cannot be decoded leaves no decoder, and the next call tries again.
    void ensure_decoder();
    // Starts the sound: it joins its mixer's playing list, once, and stays there. Starting a sound
    // that is playing does not restart it, and nothing stops one, so false changes nothing.
    void set_playing(bool flag);
    // Whether the sound starts again from its beginning when it reaches its end.
    void set_looping(bool flag);
    // Rewinds the sound to its beginning and starts it, in one step the mixer's callback cannot
    // come between: the way the game's cues play a sound again.
    void restart();
    decoder* get_decoder() { return owned_decoder; }

    bool is_playing() const { return playing; }
    bool is_looping() const { return looping; }
    bool is_null_sound() const { return is_null; }
    const std::string& get_path() const { return path; }

private:
    friend class mixer;
    // Adds the sound's next count / 2 frames into an interleaved stereo buffer with saturation;
    // called by the mixer's callback only.
    void mix_into(Sint16* samples, int count);
    // Sets playing and joins the list; the caller holds the audio lock.
    void start_while_locked();

    decoder* owned_decoder = nullptr;
    bool playing = false;
    bool looping = false;
    std::string path;
    bool is_null;
    mixer* owner;
};
