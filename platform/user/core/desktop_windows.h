// Telling a display with desktop windows about the module's top-level windows: shown, hidden,
// changed, activated. Displays without desktop windows (headless) are told nothing.
#pragma once

#include "window.h"

namespace tav::user {

void desktop_window_shown(const Window* w);
void desktop_window_hidden(const Window* w);
void desktop_window_changed(const Window* w);
void desktop_window_activated(const Window* w);
// The desktop's close control of a window: as the system menu's Close.
void desktop_close_request(HWND hwnd);

}  // namespace tav::user
