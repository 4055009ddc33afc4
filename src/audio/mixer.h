// PLACEHOLDER interface: the audio work replaces this file with the real mixer and sound.
#pragma once
class decoder;
class sound {
public:
    void set_playing(bool) {}
    void set_looping(bool) {}
    decoder* get_decoder() { return nullptr; }
};
class mixer {
public:
    int load(const char*) { return 0; }
    sound& get(int) { return null_sound; }
    sound null_sound;
};
