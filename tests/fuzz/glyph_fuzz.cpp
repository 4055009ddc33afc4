// Fuzz target for glyph building: arbitrary bytes opened as a font file, every byte's glyph built
// from its outline, measured and drawn (which reads every point). No GL context is current, so
// the GL calls do nothing, but the outline walk, the contour building and the cache all run.
// Depends on the gfx library, FreeType, libFuzzer and Linux's memfd_create.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/font.h"

namespace {
// The font reads a file by its path, so each input goes into one in-memory file that the process
// reaches through /proc; nothing is left on disk.
int scratch_file() {
    static const int fd = memfd_create("pitfling_glyph_fuzz", 0);
    return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = scratch_file();
    if (fd < 0) return 0;
    if (ftruncate(fd, 0) != 0) return 0;
    if (pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    font f;
    if (f.load(path.c_str()) != 0) return 0;
    char text[257];
    for (unsigned code = 0; code < 256; ++code) {
        f.glyph_for(code);
        text[code] = static_cast<char>(code == 0 ? ' ' : code);
    }
    text[256] = '\0';
    f.measure(text);
    f.draw(text);
    f.glyph_for(0x263A);  // grows the cache
    return 0;
}
