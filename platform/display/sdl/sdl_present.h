// Sending the module's screen to the desktop windows: each window gets the part of the
// framebuffer under its place that changed since it was last sent, converted to the window
// surface's pixel format, and only that part is handed to the desktop.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "display/sdl/sdl_windows.h"

namespace tav::display::sdl {

// Sends `dirty` (screen pixels), or the whole window when it asks for that, to one window.
void upload(DesktopWindow& window, const uint32_t* pixels, int width, int height,
            const Rect& dirty);

}  // namespace tav::display::sdl
