// Sending pixels to the desktop windows: each window gets the parts of its pixels that changed
// since it was last sent (a rectangle for every run of changed tiles in each band of rows, not one
// box around them all). A window that keeps pixels of its own (gdi/window_pixels.h) is sent those,
// so it shows itself whole wherever the desktop puts it and whatever lies above it there; the
// saver's window is sent the framebuffer under its place. On a local X display the framebuffer goes
// straight from its shared memory (sdl_shm_present.h); everything else is converted to the window
// surface's pixel format and handed to the desktop through SDL.
#pragma once

#include <cstdint>

#include "base/dirty_area.h"
#include "display/sdl/sdl_shm_present.h"
#include "display/sdl/sdl_windows.h"

namespace tav::display::sdl {

// Sends `dirty`, or the whole window when it asks for that, to one window from `frame`, whose
// pixels at `place` are the window's.
void upload(DesktopWindow& window, const SharedFrame& frame, const Rect& place,
            const DirtyArea& dirty);

}  // namespace tav::display::sdl
