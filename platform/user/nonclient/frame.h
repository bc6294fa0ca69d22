// The frames that the platform paints around top-level windows and bordered controls: the modal
// dialog frame, the caption bar with its system-menu box, and the thin border.
#pragma once

#include "base/geometry.h"
#include "window.h"

namespace tav::user {

void paint_frame(Window* w);
// The system-menu box at the left of a caption bar, in screen pixels; empty when there is none.
Rect system_menu_box(const Window* w);
Rect caption_bar(const Window* w);

}  // namespace tav::user
