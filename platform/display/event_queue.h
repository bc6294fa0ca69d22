// A display's queue of input events, handed to the platform one at a time in the order in which
// they were made: the headless display's script lines and the web page's events fill one.
#pragma once

#include <vector>

#include "display/display.h"

namespace tav::display {

class EventQueue {
public:
    void push(const Event& event) { events_.push_back(event); }

    // Takes the oldest event. The storage is kept when the queue runs empty, so that a long run
    // stops allocating once the queue has grown to what its script needs.
    bool pop(Event* out) {
        if (head_ == events_.size()) return false;
        *out = events_[head_++];
        if (head_ == events_.size()) clear();
        return true;
    }

    void clear() {
        events_.clear();
        head_ = 0;
    }

private:
    std::vector<Event> events_;
    size_t head_ = 0;
};

}  // namespace tav::display
