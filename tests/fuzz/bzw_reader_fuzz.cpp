// Fuzz target for the .bzw model reader: arbitrary bytes read as a model file, then drawn. No GL
// context is current, so the GL calls do nothing, but every list lookup of the drawing still runs
// and must stay inside its list. Depends on the gfx library and libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gfx/bzw_reader.h"
#include "gfx/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* const discarded = std::fopen("/dev/null", "w");  // the reader's messages
    if (size == 0) return 0;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!file) return 0;
    mesh model;
    read_bzw(file, model, discarded);
    std::fclose(file);
    model.draw();
    return 0;
}
