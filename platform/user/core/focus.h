// Activation and the keyboard focus: which top-level window is active, which window receives
// the keys, whether our program holds the activation at all, and the system-modal window.
#pragma once

#include "winapi.h"

namespace tav::user {

HWND active_window();
HWND focus_window();
// Makes a top-level window the active one, sending the activation messages to both sides.
void activate(HWND hwnd);
// Another program took the activation, or gave it back.
void app_deactivated();
void app_reactivated();
bool app_active();
// Sends the active window its activation (WM_ACTIVATE, WA_ACTIVE) once more, as when it was
// activated: the cursor's place became known only after that.
void reassert_activation();
HWND set_focus(HWND hwnd);
// Activates the best remaining window after `gone` is hidden, disabled or destroyed.
void activate_next(HWND gone);
// Drops every reference to a window that is being destroyed.
void forget_window(HWND hwnd);

HWND capture_window();
void set_capture(HWND hwnd);

// The system-modal window: while it exists, no other window of the task takes input.
HWND system_modal_window();
void set_system_modal(HWND hwnd);
// True when input may reach this window under the current system-modal window.
bool input_allowed(HWND hwnd);

void reset_focus();

}  // namespace tav::user
