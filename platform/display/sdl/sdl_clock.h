// The SDL display's clock: the system's monotonic clock, which no change of the calendar time
// moves, read in microseconds so that presents can be spaced by a fraction of a millisecond.
#pragma once

#include <cstdint>
#include <ctime>

namespace tav::display::sdl {

inline uint64_t now_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

// The timeout that SDL's wait takes for a wake-up at `wake_us`: whole milliseconds rounded up,
// so that the wait never ends before the moment it waits for; -1 (wait for ever) for none.
inline int wait_timeout_ms(uint64_t now, uint64_t wake_us) {
    if (wake_us == UINT64_MAX) return -1;
    if (wake_us <= now) return 0;
    const uint64_t wait = wake_us - now;
    const uint64_t ms = wait / 1000u + (wait % 1000u != 0);
    return ms > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(ms);
}

}  // namespace tav::display::sdl
