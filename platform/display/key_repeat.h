// Held keys repeated by the program itself, where the desktop leaves it to its clients (a
// Wayland compositor sends one press and its repeat rate): after the delay, the last key pressed
// is given again as a press at the rate, until it is released, another key is pressed, or the
// keyboard leaves. A repeat is the press once more, as Windows sends WM_KEYDOWN again for a held
// key (USER marks it as a repeat, the key being down already).
#pragma once

#include <algorithm>
#include <cstdint>

#include "display/display.h"

namespace tav::display {

class KeyRepeat {
public:
    static constexpr uint64_t kNone = UINT64_MAX;

    // `rate` presses a second (0 or less: keys do not repeat) after `delay_ms`.
    void set_rate(int32_t rate, int32_t delay_ms) {
        // The interval rounded to whole milliseconds, at least one.
        const uint64_t per_second = rate > 0 ? static_cast<uint64_t>(rate) : 0;
        interval_ms_ = per_second ? std::max<uint64_t>(1, (1000 + per_second / 2) / per_second) : 0;
        delay_ms_ = delay_ms > 0 ? static_cast<uint64_t>(delay_ms) : 0;
        if (!interval_ms_) stop();
    }

    // The key `code` (the desktop's own number) went down and gave `press`; `repeats` says
    // whether the keymap lets it repeat (modifiers do not). The delay counts from the next
    // take(), which the display calls as soon as it has read the desktop's events.
    void pressed(uint32_t code, const Event& press, bool repeats) {
        stop();
        if (!repeats || !interval_ms_) return;
        code_ = code;
        press_ = press;
        due_ms_ = kStarting;
    }

    void released(uint32_t code) {
        if (due_ms_ != kNone && code == code_) stop();
    }

    void stop() { due_ms_ = kNone; }

    // When the next repeat is due, kNone for none (0 for a press whose delay is yet to start).
    uint64_t due_ms() const { return due_ms_ == kStarting ? 0 : due_ms_; }

    // The repeat due by `now_ms`, if one is. A program that was held up gives one repeat and
    // goes on from now, as a keyboard's repeat does not queue up either.
    bool take(uint64_t now_ms, Event* out) {
        if (due_ms_ == kStarting) due_ms_ = now_ms + delay_ms_;
        if (due_ms_ == kNone || now_ms < due_ms_) return false;
        *out = press_;
        const uint64_t next = due_ms_ + interval_ms_;
        due_ms_ = next > now_ms ? next : now_ms + interval_ms_;
        return true;
    }

private:
    static constexpr uint64_t kStarting = kNone - 1;

    uint64_t interval_ms_ = 0;
    uint64_t delay_ms_ = 0;
    uint64_t due_ms_ = kNone;
    uint32_t code_ = 0;
    Event press_;
};

}  // namespace tav::display
