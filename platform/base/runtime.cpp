// The run's settings, and the C library's time() for the whole program: the module seeds its
// random generator with time(NULL), which must follow the display's clock (virtual time on the
// headless display) from the calendar time given at start.

#include "base/runtime.h"

#include <chrono>
#include <ctime>

#include "base/libc_replacement.h"

namespace tav::runtime {
namespace {

struct RunSettings {
    std::string windows_dir;
    DisplayClock display_clock = nullptr;
    bool start_set = false;
    int64_t start_seconds = 0;
    // The display's clock when the start time was set. A display that opens later counts from
    // 0 at its opening, which is then taken as the moment of start.
    uint64_t display_ms_at_start = 0;
    // The process's own monotonic clock at the same moment, for runs without a display.
    uint64_t steady_ms_at_start = 0;
};

RunSettings& settings() {
    static RunSettings state;
    return state;
}

uint64_t steady_ms() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int64_t system_seconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

}  // namespace

void set_windows_dir(const std::string& dir) { settings().windows_dir = dir; }

const std::string& windows_dir() { return settings().windows_dir; }

void set_display_clock(DisplayClock now_ms) { settings().display_clock = now_ms; }

void set_start_time(int64_t seconds) {
    RunSettings& c = settings();
    c.start_set = true;
    c.start_seconds = seconds;
    c.display_ms_at_start = c.display_clock ? c.display_clock() : 0;
    c.steady_ms_at_start = steady_ms();
}

int64_t calendar_time_now() {
    RunSettings& c = settings();
    if (!c.start_set) set_start_time(system_seconds());
    uint64_t elapsed_ms = 0;
    if (c.display_clock) {
        const uint64_t now = c.display_clock();
        elapsed_ms = now > c.display_ms_at_start ? now - c.display_ms_at_start : 0;
    } else {
        elapsed_ms = steady_ms() - c.steady_ms_at_start;
    }
    return c.start_seconds + static_cast<int64_t>(elapsed_ms / 1000);
}

}  // namespace tav::runtime

// This definition takes the place of the C library's in every program that links the platform,
// so that the module's time(NULL) reads the run's calendar time.
extern "C" time_t time(time_t* out) TAVELO_LIBC_NOEXCEPT {
    const auto now = static_cast<time_t>(tav::runtime::calendar_time_now());
    if (out) *out = now;
    return now;
}
