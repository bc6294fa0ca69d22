// The system menu of a window with WS_SYSMENU: a popup under the box at the left of its caption,
// opened by a click on the box or by Alt+Space. A dialog's holds Move and Close; a window that
// can be sized or minimised has the whole menu, with what the platform cannot do greyed. The
// menu takes the keys and the pointer while it is open, its window keeping the activation: the
// arrow keys, the items' mnemonics, Enter and Escape work in it; a click outside closes it, and
// a second click on the box soon after the first closes the window.
#pragma once

#include <vector>

#include "display/window_info.h"
#include "user/core/window.h"

namespace tav::user {

constexpr const char* kMenuClassName = "#32768";
constexpr UINT kDoubleClickMs = 500;

void register_menu_class();
// Opens the menu of `hwnd` and carries out the command chosen in it. `pressed_at` is the time of
// the click on the box that opened it; `by_keyboard` opens it with its first item highlighted.
void run_system_menu(HWND hwnd, bool by_keyboard, DWORD pressed_at);
// Menu mode (Alt or F10 alone): the window's system-menu box is highlighted; Down, Up, Enter or
// Space opens the menu from the keyboard, Escape, Alt, F10 or a click leaves the mode, other
// keys beep.
void run_menu_mode(HWND hwnd);
// Whether the window's system-menu box is highlighted for menu mode.
bool system_box_highlighted(const Window* w);
// The items of an open menu, as controls of its window for the dumps: the command as the id,
// the text, enabled or greyed, and the highlighted one as the one with the focus.
void describe_menu_items(const Window* menu, std::vector<display::ControlInfo>& out);

}  // namespace tav::user
