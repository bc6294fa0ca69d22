// The posted messages of the task's queue, oldest first, with the lookups that GetMessage and
// PeekMessage make by window and message range.
//
// A loop of PeekMessage with PM_REMOVE over one filter (the saver throws away pending mouse
// and keyboard input that way) must not start its search from the front at every call: behind
// a long run of messages that do not match, that is quadratic. The queue remembers, for the
// last filter searched, how far no message matches, and goes on from there; removed messages
// are marked and swept out in bulk. Every message is then passed over a bounded number of times
// by a run of searches with one filter, and removing a range of n messages takes O(n).
#pragma once

#include <cstddef>
#include <deque>

#include "winapi.h"

namespace tav::user {

// GetMessage's filter: a window (0 for any) and a message range (0, 0 for any).
struct MessageFilter {
    HWND hwnd = 0;
    UINT min = 0;
    UINT max = 0;

    bool matches(const MSG& m) const;
    bool operator==(const MessageFilter&) const = default;
};

class PostedQueue {
public:
    void push_back(const MSG& m);
    void push_front(const MSG& m);

    // The oldest message that matches; removed from the queue when `remove` is set.
    bool take(const MessageFilter& filter, bool remove, MSG* out);

    // Removes every message for which `doomed` is true, keeping the others in order.
    template <class Predicate>
    void remove_if(Predicate doomed) {
        for (Slot& slot : slots_) {
            if (slot.live && doomed(slot.msg)) kill(&slot);
        }
        tidy();
    }

    std::size_t size() const { return live_; }
    void clear();

private:
    struct Slot {
        MSG msg;
        bool live;
    };

    void kill(Slot* slot);
    // Drops removed messages at the front, and sweeps out the rest when they outnumber the
    // messages still queued.
    void tidy();

    std::deque<Slot> slots_;
    std::size_t live_ = 0;
    std::size_t dead_ = 0;
    // No live message before slots_[scanned_] matches `searched_`, when `hint_` is set.
    bool hint_ = false;
    MessageFilter searched_;
    std::size_t scanned_ = 0;
};

}  // namespace tav::user
