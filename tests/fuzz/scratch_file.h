// A file of the fuzz target's own for readers that take a path: one per process, under /tmp,
// removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& scratch_file() {
    static const std::string path = "/tmp/pitfling_fuzz_" + std::to_string(getpid());
    static const bool cleaned_at_exit =
        std::atexit([] { std::remove(scratch_file().c_str()); }) == 0;
    (void)cleaned_at_exit;
    return path;
}
