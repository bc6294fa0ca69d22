// The Wayland display: the saver straight on a Wayland compositor, without X. The module's
// screen is the first output; the saver covers every output (wayland_screens.h), taking the
// seat's pointer and keys (wayland_input.h). Time is the system's monotonic clock; frames go
// as the compositor's frame callbacks allow. SIGINT and SIGTERM end the run through the
// platform's orderly end with 128 + the signal as the status, bounded in time
// (display/quit_watchdog.h): its last round trip gives up on a compositor that does not answer.
//
// It shows the saver and what the module draws over it (the password prompt lies in the
// module's screen), and every other top-level window of the module (the setup dialog, Change
// Password, message boxes) as a desktop window of its own (wayland_windows.h).
#pragma once

#include "display/display.h"

namespace tav::display::wayland {

extern const Driver driver;

}  // namespace tav::display::wayland
