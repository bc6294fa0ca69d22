// A read-only description of the task's windows, for the display: each top-level window as a
// desktop window sees it, and all of them with their controls for the headless dump and
// scripted clicks. USER hands these queries to the display when it starts.
#pragma once

#include <vector>

#include "display/display.h"
#include "window.h"

namespace tav::user {

// One top-level window without its controls: what a desktop window shows of it.
display::WindowInfo describe_window(const Window* w);
// The top-level windows, topmost first, each with its child controls in creation order.
std::vector<display::WindowInfo> describe_windows();
// The centre of the control with this id in the active window, in screen pixels.
bool control_center(int id, Point* center);

// The part of a top-level window by which the desktop may move it now (display::UserQueries).
bool drag_area(uint16_t window, Rect* area);

// The table of the queries above and of the cursor's, for display::set_user_queries.
display::UserQueries display_queries();

}  // namespace tav::user
