// Telling a display with desktop windows about the module's top-level windows: shown, hidden,
// changed, activated, and moving a window where the desktop moved it. Displays without desktop
// windows (headless) are told nothing.
#pragma once

#include "display/window_info.h"
#include "window.h"

namespace tav::user {

// One top-level window without its controls: what a desktop window shows of it.
display::WindowInfo describe_window(const Window* w);

void desktop_window_shown(const Window* w);
void desktop_window_hidden(const Window* w);
void desktop_window_changed(const Window* w);
void desktop_window_activated(const Window* w);
// The desktop's close control of a window: as the system menu's Close.
void desktop_close_request(HWND hwnd);

// Puts a top-level window, its children with it, with its top left corner at `to` (screen
// pixels), wherever that lies, and repaints what the move uncovers.
void place_window(Window* w, Point to);
// The desktop moved the window's desktop window (its window manager's drag): the window goes
// there too, wherever that is, as the desktop's place is the one the user sees.
void follow_desktop_move(HWND hwnd, Point to);

}  // namespace tav::user
