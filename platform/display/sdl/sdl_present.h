// Sending the module's screen to the desktop windows: each window gets the parts of the
// framebuffer under its place that changed since it was last sent (a rectangle for every band
// of rows that changed, not one box around them all). On a local X display they go straight
// from the framebuffer's shared memory (sdl_shm_present.h); elsewhere they are converted to the
// window surface's pixel format and handed to the desktop through SDL.
#pragma once

#include <cstdint>

#include "base/dirty_area.h"
#include "display/sdl/sdl_shm_present.h"
#include "display/sdl/sdl_windows.h"

namespace tav::display::sdl {

// Sends `dirty` (screen pixels), or the whole window when it asks for that, to one window.
void upload(DesktopWindow& window, const SharedFrame& frame, const DirtyArea& dirty);

}  // namespace tav::display::sdl
