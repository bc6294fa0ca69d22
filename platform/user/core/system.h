// USER around one run: brought up with the screen's size and down again, and the end of a run
// that does not come from the module (the display went away, or the process was asked to stop).
#pragma once

#include "winapi.h"

namespace tav::user {

// What ends the process when the run must end from outside the module: the start-up code's,
// which gives the screen and the pointer back first. Without one, the process just exits.
using EndOfRun = void (*)(int status);

// The window core's part of USER's start (user/start.h): an empty window list, the cursor in
// the middle of the screen, the message queue empty; GDI is told how to find a window's place on
// the screen.
void start_window_core(int screen_width, int screen_height, EndOfRun end_of_run);
void stop();

// Posts WM_SYSCOMMAND with SC_CLOSE, as the system menu's Close does.
void post_close_command(HWND hwnd);

// Ends the process with `status` (128 + the signal when a signal asked for the end).
void request_end_of_run(int status = 0);

// The screen took a new size: every top-level window is asked to close, as when the system
// closes them, so that the module's WinMain returns and can be run afresh at that size.
void request_screen_size(int width, int height);
// The size asked for since the last call, if any.
bool take_screen_size(int* width, int* height);

}  // namespace tav::user
