// The pixels of each top-level window of its own, beside the screen. Every drawing through a
// window's context lands on the screen as always (clipped by the windows above and the screen's
// edges) and once more in its top-level window's own pixels, clipped by neither: so a display
// that shows each window apart (the desktop windows of the SDL display) can show a window whole
// where the screen has none of its pixels, beyond the screen's edge or under a window that the
// desktop stacks differently. The saver's screen-covering window keeps none: it is the screen.
//
// The pixels are the window's own coordinates, frame included: (0, 0) is its top left corner,
// wherever it moves. Made, sized and dropped as USER describes the window to a context.
#pragma once

#include <cstdint>
#include <map>

#include "gdi/framebuffer.h"

namespace tav::gdi {

// The window's own pixels, made or sized (all 0, all changed) to width x height when they are
// not that already.
Framebuffer& keep_window_pixels(uint16_t window, int width, int height);
// The window's own pixels, or nullptr for a window that keeps none.
Framebuffer* window_pixels(uint16_t window);
void drop_window_pixels(uint16_t window);
void drop_all_window_pixels();

// Every window's own pixels, by window.
std::map<uint16_t, Framebuffer>& all_window_pixels();

}  // namespace tav::gdi
