// Moving a top-level window: from the system menu's Move with the keyboard, and by dragging its
// caption with the mouse. Both show a tracking outline, a grey frame of the window's size, and
// move the window only when the move is done.
#pragma once

#include "base/geometry.h"
#include "user/core/window.h"

namespace tav::user {

// The class of the outline's windows.
constexpr const char* kOutlineClassName = "#outline";
void register_outline_class();

// Puts a top-level window, its children with it, with its top left corner at `to` (screen
// pixels), kept where its caption can still be reached; what it uncovers is repainted.
void move_window_to(Window* w, Point to);
// Move from the keyboard: the cursor goes to the caption as the move cursor, each arrow (or
// the mouse) moves the outline, Enter (or a click) moves the window there, Escape leaves it
// where it was.
void move_with_keyboard(HWND hwnd);
// The caption pressed at `grab`: the outline follows the pointer, and the window goes there
// when the button comes up; Escape leaves it where it was.
void move_with_mouse(HWND hwnd, Point grab);

}  // namespace tav::user
