// The verifier as the board runs it: pitfling-verify in a child process of its own, given the
// recording as a file, held to a limit of processor time and memory (set in the child before it
// becomes the verifier) and to a wall-clock limit after which it is killed. A verifier that
// crashes, runs out of time or prints anything but one line is the submission's failure, never
// the board's. And the strict reading of the line it prints. Depends on POSIX (fork, exec,
// setrlimit, poll).
#pragma once

#include <cstdint>
#include <string>

// What a verifier's line says of a game:
//   score S, best juggle J, frames F, people launched P, checksum C[, day YYYY-MM-DD]
struct verifier_line {
    int score = 0;
    int juggle = 0;
    std::int64_t frames = 0;
    int people = 0;
    std::string checksum;  // sixteen lowercase hexadecimal digits
    std::string day;       // YYYY-MM-DD, or empty
};

// Reads a line exactly as the verifier writes it (without its newline): every word in its place,
// numbers without signs or leading zeros but 0 itself, nothing more. False on anything else.
bool parse_verifier_line(const std::string& text, verifier_line& out);

#ifdef PITFLING_VERIFIER_UNLIMITED_MEMORY
// A sanitizer's build reserves terabytes of address space before it starts: no limit can hold it.
constexpr std::int64_t verifier_default_memory_mb = 0;
#else
constexpr std::int64_t verifier_default_memory_mb = 512;
#endif

struct verifier_limits {
    int cpu_seconds = 15;
    std::int64_t memory_bytes = verifier_default_memory_mb << 20;  // of address space; 0: none
    int wall_seconds = 30;
};

struct verifier_result {
    bool ran = false;    // the verifier started, ended by itself and exited 0 with one line
    std::string line;    // its line, without the newline
    std::string errors;  // what it wrote to stderr, or why it did not run
    int status = -1;     // its exit status, or -1 when it did not exit by itself
};

// Runs the verifier at program with one argument: the path of a recording (or an option such as
// --version).
verifier_result run_verifier(const std::string& program, const std::string& argument,
                             const verifier_limits& limits);
