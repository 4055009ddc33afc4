// memfile: a whole encoded sound file (WAV or MP3) held in memory with a read cursor; a decoder's
// input. Used on the game thread only. Depends on the C library alone.
#pragma once

class memfile {
public:
    memfile() = default;
    ~memfile();
    memfile(const memfile&) = delete;
    memfile& operator=(const memfile&) = delete;

    // Reads the whole file into memory. A file that cannot be opened leaves the memfile empty.
    void load_file(const char* path);
    // Holds a copy of n bytes from src; with no source and n = 0 the memfile is empty.
    void assign(const void* src, int n);
    // Returns the bytes at the cursor and moves the cursor n bytes on, never past the end. If
    // remaining is given it receives how many bytes were left before the move.
    const unsigned char* take(int n, int* remaining);
    bool at_end() const { return pos == size; }

    int get_size() const { return size; }

private:
    unsigned char* data = nullptr;
    int size = 0;
    int pos = 0;
};
