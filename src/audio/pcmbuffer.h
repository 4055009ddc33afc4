// PLACEHOLDER interface: the audio work replaces this file with the real pcmbuffer.
#pragma once
class pcmbuffer {
public:
    void rewind() {}
};
