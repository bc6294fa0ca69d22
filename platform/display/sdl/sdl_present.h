// Sending the module's screen to the desktop windows: each window gets the parts of the
// framebuffer under its place that changed since it was last sent (a rectangle for every band
// of rows that changed, not one box around them all), converted to the window surface's pixel
// format, and only those parts are handed to the desktop.
#pragma once

#include <cstdint>

#include "base/dirty_area.h"
#include "display/sdl/sdl_windows.h"

namespace tav::display::sdl {

// Sends `dirty` (screen pixels), or the whole window when it asks for that, to one window.
void upload(DesktopWindow& window, const uint32_t* pixels, int width, int height,
            const DirtyArea& dirty);

}  // namespace tav::display::sdl
