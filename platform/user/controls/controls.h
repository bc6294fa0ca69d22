// The standard controls: button, static, edit and scroll bar, registered as system classes
// under the names that dialog templates use ("button", "static", "edit", "scrollbar").
#pragma once

#include "winapi.h"

namespace tav::user {

// Registers the four control classes; a class that is registered already stays as it is.
void register_controls();

// A scroll bar control's range and position, for the window dump.
struct ScrollState {
    int min = 0;
    int max = 0;
    int pos = 0;
};

// False when the window is not a scroll bar control.
bool scroll_bar_state(HWND hwnd, ScrollState* state);

}  // namespace tav::user
