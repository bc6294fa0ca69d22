#include "posted_queue.h"

#include <algorithm>

#include "message.h"

namespace tav::user {

bool MessageFilter::matches(const MSG& m) const {
    return (!hwnd || m.hwnd == hwnd) && in_range(m.message, min, max);
}

void PostedQueue::push_back(const MSG& m) {
    slots_.push_back({m, true});
    ++live_;
}

void PostedQueue::push_front(const MSG& m) {
    slots_.push_front({m, true});
    ++live_;
    // Everything moved one place back; the new message is searched next time if it matches.
    if (hint_) scanned_ = searched_.matches(m) ? 0 : scanned_ + 1;
}

bool PostedQueue::take(const MessageFilter& filter, bool remove, MSG* out) {
    std::size_t i = hint_ && searched_ == filter ? scanned_ : 0;
    while (i < slots_.size() && !(slots_[i].live && filter.matches(slots_[i].msg))) ++i;
    hint_ = true;
    searched_ = filter;
    scanned_ = i;
    if (i == slots_.size()) return false;
    *out = slots_[i].msg;
    if (remove) {
        kill(&slots_[i]);
        tidy();
    }
    return true;
}

void PostedQueue::clear() { *this = PostedQueue{}; }

void PostedQueue::kill(Slot* slot) {
    slot->live = false;
    --live_;
    ++dead_;
}

void PostedQueue::tidy() {
    while (!slots_.empty() && !slots_.front().live) {
        slots_.pop_front();
        --dead_;
        if (scanned_ > 0) --scanned_;
    }
    if (dead_ <= 64 || dead_ <= live_) return;
    // The place searched up to counts only the live messages before it from now on.
    const auto hint_end = slots_.begin() + static_cast<std::ptrdiff_t>(scanned_);
    scanned_ = static_cast<std::size_t>(
        std::count_if(slots_.begin(), hint_end, [](const Slot& s) { return s.live; }));
    std::erase_if(slots_, [](const Slot& s) { return !s.live; });
    dead_ = 0;
}

}  // namespace tav::user
