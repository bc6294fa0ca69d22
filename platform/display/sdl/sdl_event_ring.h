// The display events that one SDL event has produced and the platform has not taken yet: a key
// press with a composed text can make several. Fixed storage, so that input never allocates.
#pragma once

#include <array>
#include <cstddef>

#include "display/display.h"

namespace tav::display::sdl {

class EventRing {
public:
    static constexpr size_t kCapacity = 64;

    // Adds an event; one that finds the ring full is dropped.
    void push(const Event& event) {
        if (count_ == kCapacity) return;
        events_[(head_ + count_) % kCapacity] = event;
        ++count_;
    }

    bool pop(Event* out) {
        if (count_ == 0) return false;
        *out = events_[head_];
        head_ = (head_ + 1) % kCapacity;
        --count_;
        return true;
    }

    bool empty() const { return count_ == 0; }
    void clear() { head_ = count_ = 0; }

private:
    std::array<Event, kCapacity> events_{};
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace tav::display::sdl
