// How many games one address may send: at most N in any sixty seconds (a sliding window), kept in
// the server's memory alone, so a restart forgets it and boards behind one balancer each count
// their own. The clock is the caller's, so that tests move it. Thread-safe. Depends on the C++
// library.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

class rate_limiter {
public:
    explicit rate_limiter(int most_per_minute) : per_minute(most_per_minute) {}

    // Counts a submission from address at now_ms (milliseconds of a steady clock). False when the
    // address has sent per_minute already in the sixty seconds before; a refused one is not
    // counted, so a client that waits is let in again.
    bool allow(const std::string& address, std::int64_t now_ms);

private:
    static constexpr std::int64_t window_ms = 60000;
    // Addresses whose window is empty are dropped on every this many calls, so that a board seen
    // by many addresses keeps only the recent ones.
    static constexpr int sweep_every = 1024;

    const int per_minute;
    std::mutex lock;
    std::unordered_map<std::string, std::deque<std::int64_t>> recent;
    int calls_since_sweep = 0;
};
