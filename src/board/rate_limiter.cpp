// The sliding window of each address's recent submissions (rate_limiter.h).
#include "board/rate_limiter.h"

bool rate_limiter::allow(const std::string& address, std::int64_t now_ms) {
    const std::lock_guard<std::mutex> held(lock);
    if (++calls_since_sweep >= sweep_every) {
        calls_since_sweep = 0;
        for (auto it = recent.begin(); it != recent.end();) {
            // The back holds the last time pushed, so its age decides for the whole deque.
            if (it->second.empty() || it->second.back() <= now_ms - window_ms) {
                it = recent.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Looked up after the sweep, which could otherwise erase the entry this reference names.
    std::deque<std::int64_t>& times = recent[address];
    while (!times.empty() && times.front() <= now_ms - window_ms) times.pop_front();
    // With per_minute 20, a call finding 19 times passes; one finding 20 waits until the oldest is
    // 60000 ms old.
    if (static_cast<int>(times.size()) >= per_minute) return false;
    times.push_back(now_ms);
    return true;
}
