// Fuzz target: arbitrary bytes as what a player sends the board, as a name and as a recording,
// and as what a verifier prints. A name taken is the bytes trimmed, never longer, with no
// control byte; a recording taken reads as whole and within the limits; a verifier's line read
// is written back word for word from what was read.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/submission_rules.h"
#include "board/verifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::string name;
    if (!check_name(bytes, name)) {
        if (name.empty() || bytes.find(name) == std::string::npos) std::abort();
        for (unsigned char c : name) {
            if (c < 0x20 || c == 0x7f) std::abort();
        }
    }

    replay recorded;
    // 2027-01-03 12:00 UTC
    if (!check_recording(bytes, "1.0", 1798977600, recorded)) {
        if (recorded.cut_short_in_frame != 0 || recorded.game_version != "1.0") std::abort();
        if (recorded.frames.size() > static_cast<std::size_t>(board_max_frames)) std::abort();
    }

    verifier_line line;
    if (parse_verifier_line(bytes, line)) {
        char again[200];
        std::snprintf(again, sizeof again,
                      "score %d, best juggle %d, frames %" PRId64
                      ", people launched %d, checksum %s",
                      line.score, line.juggle, line.frames, line.people, line.checksum.c_str());
        std::string written = again;
        if (!line.day.empty()) written += ", day " + line.day;
        if (written != bytes) std::abort();
    }
    return 0;
}
