// The SDL display: the real screen. The module's screen is the primary monitor; each top-level
// window of the module is a desktop window titled with its caption (the saver a borderless
// full-screen one, with the other monitors blanked), showing the window's own pixels, or for
// the saver the framebuffer.
// Time is the system's monotonic clock. Presents are coalesced to the monitor's refresh rate
// and send only what changed. Keys, the pointer, buttons, the desktop's close control and the
// keyboard focus become the display's events; SIGINT, SIGTERM and the desktop's request to
// quit end the run through the platform's orderly end, with 128 + the signal as the status.
//
// It is available when DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts there.
#pragma once

#include "display/display.h"

namespace tav::display::sdl {

extern const Driver driver;

}  // namespace tav::display::sdl
