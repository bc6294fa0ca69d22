// The displays built into the program, looked up by name: part of the start-up layer, as the
// table names every backend and the display core below them knows none.
#pragma once

#include <string>

#include "display/display.h"

namespace tav::display {

// Looks a backend up by name ("headless", "sdl", "wayland", "web"); nullptr when there is none
// of that name.
const Driver* find(const std::string& name);
// The real screen when one is available (the Wayland compositor's where it offers all that
// the windows need, else SDL's: X or XWayland), the page in the web build, the headless
// display otherwise.
const Driver* pick_default();

}  // namespace tav::display
