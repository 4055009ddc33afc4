// memfile: loading a file into a doubling byte block, and handing its bytes out by cursor.
// Depends on the C library's stdio.
#include "audio/memfile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int first_capacity_bytes = 1024;
constexpr size_t read_chunk_bytes = 4096;
}  // namespace

memfile::~memfile() {
    std::free(data);
}

void memfile::load_file(const char* path) {
    std::free(data);
    data = static_cast<unsigned char*>(std::malloc(first_capacity_bytes));
    int capacity = data ? first_capacity_bytes : 0;
    size = 0;
    pos = 0;
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return;  // nothing to read: an empty memfile, which every decoder finds silent

    // The file is read in chunks into a block that doubles whenever it is full.
    unsigned char chunk[read_chunk_bytes];
    size_t got;
    while (data && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (got > static_cast<size_t>(INT_MAX - size)) break;  // larger than an int can count
        while (size + static_cast<int>(got) > capacity) {
            if (capacity > INT_MAX / 2) break;
            void* grown = std::realloc(data, static_cast<size_t>(capacity) * 2);
            if (!grown) break;
            data = static_cast<unsigned char*>(grown);
            capacity *= 2;
        }
        if (size + static_cast<int>(got) > capacity) break;  // could not grow: keep what fits
        std::memcpy(data + size, chunk, got);
        size += static_cast<int>(got);
    }
    std::fclose(file);
}

void memfile::assign(const void* src, int n) {
    std::free(data);
    if (n < 0 || (n > 0 && !src)) n = 0;
    // At least one byte is allocated so that an empty memfile still hands out a valid pointer.
    data = static_cast<unsigned char*>(std::malloc(n > 0 ? static_cast<size_t>(n) : 1));
    size = data ? n : 0;
    if (size > 0) std::memcpy(data, src, static_cast<size_t>(size));
    pos = 0;
}

const unsigned char* memfile::take(int n, int* remaining) {
    if (remaining) *remaining = size - pos;
    const unsigned char* at = data ? data + pos : nullptr;
    if (n > 0) pos = n > size - pos ? size : pos + n;
    return at;
}
