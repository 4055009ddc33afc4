// The game's random generator: the portable example generator of the C standard, 15-bit results
// on every platform, so that a seeded game (and a seeded test) draws the same numbers everywhere.
// Its whole state is 32 bits: the numbers drawn depend on the low 32 bits alone. Depends on
// nothing.
#pragma once

#include <cstdint>

// next * 1103515245 + 12345, then bits 16..30 of it. r / random_max is a fraction from 0 to 1,
// both included.
constexpr int random_max = 32767;

class generator {
public:
    explicit generator(std::uint32_t seed = 1) : at(seed) {}

    int next() {
        at = at * 1103515245u + 12345u;
        return static_cast<int>(at / 65536 % 32768);
    }
    void seed(std::uint32_t seed) { at = seed; }
    // Where the sequence stands: two runs that drew the same numbers from the same seed agree.
    std::uint32_t state() const { return at; }

private:
    std::uint32_t at;
};
