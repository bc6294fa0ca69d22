// The work of CreateWindow, DestroyWindow and ShowWindow without the trace, for the dialog
// manager, message boxes and default processing, which make and end windows of their own.
#pragma once

#include "window.h"

namespace tav::user {

HWND create_window(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                   HWND parent, HMENU menu);
// Destroys a window with its owned popups and children, handing the activation on first.
BOOL destroy_window(HWND hwnd);
BOOL show_window(Window* w, bool show, bool activate_it);

}  // namespace tav::user
