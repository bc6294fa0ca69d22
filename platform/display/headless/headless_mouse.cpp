/*
 * Turns mouse actions into queued events stamped with the remembered position. push() reads only
 * at_, so move() sets it before anything is pushed.
 */
#include "display/headless/headless_mouse.h"

namespace tav::display::headless {

void Mouse::move(int x, int y, EventQueue* queue) {
    at_ = {x, y};
    push(EventKind::MouseMove, 0, queue);
}

void Mouse::click(int x, int y, uint8_t button, EventQueue* queue) {
    move_if_elsewhere(x, y, queue);
    push(EventKind::ButtonDown, button, queue);
    push(EventKind::ButtonUp, button, queue);
}

void Mouse::drag(int x1, int y1, int x2, int y2, EventQueue* queue) {
    move_if_elsewhere(x1, y1, queue);
    push(EventKind::ButtonDown, kLeft, queue);
    // move() is called directly, so a drag that ends where it began still queues a movement
    // between press and release. It also leaves at_ at x2, y2, where the release is then reported.
    move(x2, y2, queue);
    push(EventKind::ButtonUp, kLeft, queue);
}

void Mouse::press(int x, int y, bool down, EventQueue* queue) {
    move_if_elsewhere(x, y, queue);
    push(down ? EventKind::ButtonDown : EventKind::ButtonUp, kLeft, queue);
}

void Mouse::move_if_elsewhere(int x, int y, EventQueue* queue) {
    if (at_.x != x || at_.y != y) move(x, y, queue);
}

void Mouse::push(EventKind kind, uint8_t button, EventQueue* queue) const {
    Event event;
    event.kind = kind;
    event.button = button;
    event.x = at_.x;
    event.y = at_.y;
    queue->push(event);
}

}  // namespace tav::display::headless
