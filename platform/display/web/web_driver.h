// The web display: the module's screen is a canvas that fills the page. Time is the page's
// clock (performance.now); waiting hands control back to the browser until an event or the
// deadline comes, so the module's blocking loops (GetMessage, DialogBox) run unchanged under
// Asyncify. The page's keys, pointer, buttons and focus become the display's events. The
// framebuffer goes to the canvas at most once an animation frame, only what changed.
//
// It is built only into the web build, and is available when the program runs in a page.
#pragma once

#include "display/display.h"

namespace tav::display::web {

extern const Driver driver;

}  // namespace tav::display::web
