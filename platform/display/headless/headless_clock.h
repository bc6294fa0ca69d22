// The headless display's virtual clock. Time stands still until a script's `wait` starts; then
// it moves in steps, to each deadline that the platform names (a timer falling due) and at last
// to the end of the wait, as an idle machine that keeps up with every timer would see it.
#pragma once

#include <cstdint>

namespace tav::display::headless {

class VirtualClock {
public:
    enum class Step {
        DeadlineReached,  // the clock stands at the deadline; the wait may go on
        WaitOver,         // the wait ended before the deadline; the clock stands at its end
    };

    uint64_t now() const { return now_ms_; }
    bool waiting() const { return waiting_; }

    // Starts a wait of `ms` milliseconds from now.
    void begin_wait(uint64_t ms) {
        target_ms_ = now_ms_ + ms;
        waiting_ = true;
    }

    // Moves the clock toward `deadline` (later than now) within the current wait. A deadline at
    // the wait's very end is reached and ends the wait, so that what falls due at that moment is
    // handled before the next script line.
    Step advance_toward(uint64_t deadline) {
        if (deadline <= target_ms_) {
            now_ms_ = deadline;
            if (now_ms_ == target_ms_) waiting_ = false;
            return Step::DeadlineReached;
        }
        now_ms_ = target_ms_;
        waiting_ = false;
        return Step::WaitOver;
    }

private:
    uint64_t now_ms_ = 0;
    uint64_t target_ms_ = 0;
    bool waiting_ = false;
};

}  // namespace tav::display::headless
