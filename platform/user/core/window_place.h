// Putting a top-level window at a new place (window_place.cpp).
#pragma once

#include "base/geometry.h"
#include "window.h"

namespace tav::user {

// Puts a top-level window, its children with it, with its top left corner at `to` (screen
// pixels), wherever that lies, and repaints what the move uncovers.
void place_window(Window* w, Point to);
// The desktop moved the window's desktop window (its window manager's drag): the window goes
// there too, wherever that is, as the desktop's place is the one the user sees.
void follow_desktop_move(HWND hwnd, Point to);

}  // namespace tav::user
