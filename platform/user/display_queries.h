// A read-only description of the task's windows, for the display: each top-level window as a
// desktop window sees it, and all of them with their controls for the headless dump and
// scripted clicks. USER hands these queries to the display when it starts.
#pragma once

#include <vector>

#include "display/display.h"
#include "user/core/window.h"

namespace tav::user {

// The top-level windows, topmost first, each with its child controls in creation order.
std::vector<display::WindowInfo> describe_windows();
// The centre of the control with this id in the active window, in screen pixels.
bool control_center(int id, Point* center);

// The part of a top-level window by which the desktop may move it now (display::UserQueries).
bool drag_area(uint16_t window, Rect* area);

// The table of the queries above and of the cursor's, for display::set_user_queries.
display::UserQueries display_queries();

}  // namespace tav::user
