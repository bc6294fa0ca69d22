// The frames that the platform paints around top-level windows and bordered controls: the modal
// dialog frame, the caption bar with its system-menu box, and the thin border.
#pragma once

#include "base/geometry.h"
#include "user/core/window.h"

namespace tav::user {

// Paints a window's frame and caption: the core's frame painter, given to it at start.
void paint_frame(Window* w);

}  // namespace tav::user
