// pcmbuffer: a growable, rewindable byte block of decoded PCM. Storage starts at 1024 bytes and
// doubles, so a decoder appends a whole file in amortised linear time. Depends on SDL (mutex).
#include "audio/pcmbuffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int first_capacity_bytes = 1024;
}

pcmbuffer::pcmbuffer() {
    mutex = SDL_CreateMutex();
    lock();
    data = static_cast<unsigned char*>(std::malloc(first_capacity_bytes));
    capacity = data ? first_capacity_bytes : 0;
    length = 0;
    read_pos = 0;
    unlock();
}

pcmbuffer::~pcmbuffer() {
    lock();
    std::free(data);
    data = nullptr;
    unlock();
    if (mutex) SDL_DestroyMutex(mutex);
}

void pcmbuffer::lock() {
    if (mutex) SDL_mutexP(mutex);
}

void pcmbuffer::unlock() {
    if (mutex) SDL_mutexV(mutex);
}

void pcmbuffer::reserve(int n) {
    lock();
    if (capacity < n) {
        // Out of memory leaves the buffer as it was; the append that asked then drops its bytes.
        if (void* grown = std::realloc(data, static_cast<size_t>(n))) {
            data = static_cast<unsigned char*>(grown);
            capacity = n;
        }
    }
    unlock();
}

void pcmbuffer::append(const void* src, int n) {
    if (n <= 0 || !src) return;
    if (n > INT_MAX - length) return;  // more than an int can count: dropped, the sound is cut
    while (length + n > capacity) {
        const int before = capacity;
        const int wanted =
            capacity > INT_MAX / 2 ? INT_MAX : (capacity > 0 ? capacity * 2 : first_capacity_bytes);
        reserve(wanted);
        if (capacity == before) return;  // could not grow
    }
    std::memcpy(data + length, src, static_cast<size_t>(n));
    length += n;
}

int pcmbuffer::read(void* dst, int n) {
    int m = length - read_pos;
    if (n < m) m = n;
    if (m <= 0) return 0;
    std::memcpy(dst, data + read_pos, static_cast<size_t>(m));
    read_pos += m;
    return m;
}

void pcmbuffer::rewind() {
    lock();
    read_pos = 0;
    unlock();
}
