// What the listener tables of the Wayland display share: a handler for the events that a
// table must name but that we have no use for. `.event = ignore` takes the event's own
// signature.
#pragma once

namespace tav::display::wayland {

template <typename... Args>
void ignore(void*, Args...) {}

}  // namespace tav::display::wayland
