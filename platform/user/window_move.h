// Moving a top-level window: from the system menu's Move with the keyboard, and by dragging its
// caption with the mouse.
#pragma once

#include "base/geometry.h"
#include "window.h"

namespace tav::user {

// Puts a top-level window, its children with it, with its top left corner at `to` (screen
// pixels), kept where its caption can still be reached; what it uncovers is repainted.
void move_window_to(Window* w, Point to);
// The desktop moved the window's desktop window (its window manager's drag): the window goes
// there too, wherever that is, as the desktop's place is the one the user sees.
void follow_desktop_move(HWND hwnd, Point to);
// Move from the keyboard: each arrow moves the window, Enter keeps it where it is, Escape puts
// it back where it was.
void move_with_keyboard(HWND hwnd);
// The caption pressed at `grab`: the window follows the pointer until the button comes up;
// Escape puts it back.
void move_with_mouse(HWND hwnd, Point grab);

}  // namespace tav::user
