// When the SDL display presents: never more often than the screen refreshes. A change asks for
// a present; the present happens at once when the last one is a refresh period old, otherwise
// when the period is over, and every change made until then is shown by that one present.
#pragma once

#include <cstdint>

namespace tav::display::sdl {

class PresentSchedule {
public:
    static constexpr uint64_t kNone = UINT64_MAX;

    PresentSchedule() = default;
    explicit PresentSchedule(uint64_t period_us) : period_us_(period_us) {}

    // The refresh period for a rate in hertz; 60 Hz when the display does not say.
    static uint64_t period_for_rate(int hertz) {
        return 1000000u / static_cast<uint64_t>(hertz > 0 ? hertz : 60);
    }

    // Something changed at `now`: a present is wanted.
    void request(uint64_t now) {
        if (due_us_ != kNone) return;
        const uint64_t earliest = presented_ ? last_us_ + period_us_ : now;
        due_us_ = earliest > now ? earliest : now;
    }

    bool pending() const { return due_us_ != kNone; }
    uint64_t period() const { return period_us_; }
    // The moment of the wanted present; kNone when nothing waits to be shown.
    uint64_t due() const { return due_us_; }
    bool is_due(uint64_t now) const { return due_us_ != kNone && now >= due_us_; }

    // The present has been made at `now`.
    void done(uint64_t now) {
        presented_ = true;
        last_us_ = now;
        due_us_ = kNone;
    }

private:
    uint64_t period_us_ = 1000000 / 60;
    uint64_t last_us_ = 0;
    uint64_t due_us_ = kNone;
    bool presented_ = false;
};

}  // namespace tav::display::sdl
