// The headless display's mouse: it remembers where it last reported the cursor, so that a
// click on the spot where the cursor already is sends no movement.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "display/event_queue.h"

namespace tav::display::headless {

class Mouse {
public:
    void place(Point at) { at_ = at; }
    Point position() const { return at_; }

    // Queues a movement to x, y (always, even onto the same spot).
    void move(int x, int y, EventQueue* queue);
    // Queues a press and release of `button` at x, y, moving there first when needed.
    void click(int x, int y, uint8_t button, EventQueue* queue);
    // Queues a press of the left button at x1, y1, a movement to x2, y2 and the release there.
    void drag(int x1, int y1, int x2, int y2, EventQueue* queue);
    // Queues a press (or a release) of the left button at x, y, moving there first when needed.
    void press(int x, int y, bool down, EventQueue* queue);

private:
    void move_if_elsewhere(int x, int y, EventQueue* queue);
    void push(EventKind kind, uint8_t button, EventQueue* queue) const;

    Point at_;
};

}  // namespace tav::display::headless
