// The displays built into the program, looked up by name: part of the start-up layer, as the
// table names every backend and the display core below them knows none.
#pragma once

#include <string>

#include "display/display.h"

namespace tav::display {

// Looks a backend up by name ("headless", "sdl", "web"); nullptr when there is none of that name.
const Driver* find(const std::string& name);
// The real screen (SDL) or the page (web) when one is available, the headless display otherwise.
const Driver* pick_default();

}  // namespace tav::display
