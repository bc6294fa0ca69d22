// A top-level window of the module and its controls, as USER describes them to a display: a
// backend with desktop windows learns of each window's place, caption and owner; the headless
// display's dump lists every window with its controls. Texts of password edits come back as one
// '*' per character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace tav::display {

struct ControlInfo {
    int id = 0;
    std::string cls;  // "button", "edit", "static", "scrollbar"
    std::string text;
    Rect rect;  // screen pixels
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
    uint16_t id = 0;      // the window's handle
    std::string cls;      // the window class's name
    std::string caption;  // the window's text (ANSI)
    Rect rect;            // screen pixels, frame included
    uint16_t owner = 0;   // the window it is owned by, 0 for none
    bool visible = false;
    bool enabled = false;
    bool active = false;
    bool covers_screen = false;  // a borderless popup as large as the screen: the saver
    bool system_modal = false;   // above everything, taking all input while it is up
    bool popup = false;          // a menu or a move's outline: above the others, never taking
                                 // the keyboard from the window that owns it
    std::vector<ControlInfo> controls;  // in creation order; filled for the dump only
};

}  // namespace tav::display
