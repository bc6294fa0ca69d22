// Telling a display with desktop windows about the module's top-level windows: shown, hidden,
// changed, activated. Displays without desktop windows (headless) are told nothing.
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

}  // namespace tav::user
