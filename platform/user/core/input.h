// Input from the display: the cursor, the keys held down, the capture, and the turning of display
// events into the messages that Windows sends (client coordinates, virtual-key codes).
#pragma once

#include "base/geometry.h"
#include "display/display.h"
#include "winapi.h"

namespace tav::user {

Point cursor();
void set_cursor_position(int x, int y);
// Puts the cursor at a screen point, the real pointer too where the display can move it.
void move_pointer_to(int x, int y);
// The cursor's shape (SetCursor without the trace); the shape it had.
HCURSOR set_cursor_shape(HCURSOR cursor);
void deliver_input(const display::Event& ev);
// Makes WM_CHAR / WM_SYSCHAR from a key press; true when a character was made.
bool translate_key(const MSG& msg);
// The window under a screen point that takes mouse input: the deepest visible, enabled child.
HWND window_from_point(int x, int y);
void reset_input();

}  // namespace tav::user
