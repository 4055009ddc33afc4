// PLACEHOLDER interface: the audio work replaces this file with the real decoder.
#pragma once
#include "audio/pcmbuffer.h"
class decoder {
public:
    virtual ~decoder() = default;
    virtual void decode() = 0;
    pcmbuffer buffer;
};
