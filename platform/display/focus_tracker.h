// Whether the program still holds the desktop's keyboard focus. SDL and Wayland report focus
// per window, and a move of the focus between two of our own windows (from the saver to its
// password prompt, from a dialog to the dialog it opens) arrives as a loss on one and, a moment
// later, a gain on the other. So a loss is only
// noted; once the focus has had a little while to settle, the program has lost the activation
// if none of its windows holds the focus then.
#pragma once

#include <cstdint>

namespace tav::display {

class FocusTracker {
public:
    static constexpr uint64_t kNone = UINT64_MAX;
    static constexpr uint64_t kSettleUs = 100000;

    // One of our windows lost the keyboard focus at `now`.
    void window_lost(uint64_t now) { check_us_ = now + kSettleUs; }

    // One of our windows gained it. True when the program had lost the activation: it is back.
    bool window_gained() {
        check_us_ = kNone;
        const bool back = lost_;
        lost_ = false;
        return back;
    }

    // The moment at which check() wants to look; kNone for none.
    uint64_t check_due() const { return check_us_; }

    // Looks at the focus once the settling time is over: true when the program has just lost
    // the activation, as none of its windows (`ours_focused`) holds the focus.
    bool check(uint64_t now, bool ours_focused) {
        if (check_us_ == kNone || now < check_us_) return false;
        check_us_ = kNone;
        if (ours_focused || lost_) return false;
        lost_ = true;
        return true;
    }

private:
    uint64_t check_us_ = kNone;
    bool lost_ = false;
};

}  // namespace tav::display
