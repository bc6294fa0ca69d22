// A read-only description of the task's windows for the display's dump and scripted clicks.
// Texts of password edits come back as one '*' per character.
#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"

namespace tav::user {

struct ControlInfo {
    int id = 0;
    std::string cls;  // "button", "edit", "static", "scrollbar"
    std::string text;
    Rect rect;        // screen pixels
    bool visible = false;
    bool enabled = false;
    bool focus = false;
    bool is_button = false;  // "checked" is reported for buttons only
    bool checked = false;
    bool is_scrollbar = false;
    int scroll_min = 0;
    int scroll_max = 0;
    int scroll_pos = 0;
};

struct WindowInfo {
    std::string cls;
    std::string caption;
    Rect rect;  // screen pixels, frame included
    bool visible = false;
    bool enabled = false;
    bool active = false;
    std::vector<ControlInfo> controls;
};

// The top-level windows, topmost first, each with its child controls in creation order.
std::vector<WindowInfo> describe_windows();
// The cursor in screen pixels.
Point cursor_position();
// The centre of the control with this id in the active window, in screen pixels.
bool control_center(int id, Point* center);

}  // namespace tav::user
