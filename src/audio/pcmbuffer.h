// pcmbuffer: the decoded sound of one sample in the device format (interleaved stereo, signed
// 16-bit little-endian, 44100 Hz). A decoder appends to it once, on the game thread; the mixer's
// callback then reads it frame by frame and rewinds it to loop or restart the sound.
// Depends on SDL for its mutex.
#pragma once

#include <SDL/SDL.h>

class pcmbuffer {
public:
    pcmbuffer();
    ~pcmbuffer();
    pcmbuffer(const pcmbuffer&) = delete;
    pcmbuffer& operator=(const pcmbuffer&) = delete;

    void lock();
    void unlock();

    // Grows the storage to at least n bytes, keeping what it holds.
    void reserve(int n);
    // Adds n bytes at the end, doubling the capacity as often as it takes for them to fit.
    void append(const void* src, int n);
    // Copies up to n unread bytes to dst and moves past them; returns how many were copied.
    // Takes no lock: the mixer's callback reads one frame at a time.
    int read(void* dst, int n);
    // Starts reading from the first byte again; from the game thread or the callback.
    void rewind();
    bool at_end() const { return read_pos == length; }

    int get_capacity() const { return capacity; }
    int get_length() const { return length; }
    int get_read_pos() const { return read_pos; }
    const unsigned char* get_data() const { return data; }

private:
    // Held while data is allocated, reallocated or freed and while read_pos is reset.
    SDL_mutex* mutex = nullptr;
    unsigned char* data = nullptr;
    int capacity = 0;
    int length = 0;
    int read_pos = 0;
};
