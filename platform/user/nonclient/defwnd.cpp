// The default window procedure: what Windows 3.1 does with a message that a window procedure
// hands on.
#include "defwnd.h"

#include <algorithm>
#include <cstring>

#include "base/trace.h"
#include "user/core/desktop_windows.h"
#include "user/core/focus.h"
#include "user/core/params.h"
#include "user/core/window.h"
#include "user/core/window_api.h"
#include "user/core/system.h"
#include "user/core/paint.h"
#include "user/core/message.h"
#include "user/core/input.h"
#include "user/core/metrics.h"
#include "sysmenu.h"
#include "window_move.h"

namespace tav::user {
namespace {

LRESULT erase_background(Window* w, HDC dc) {
    if (!w->cls || !w->cls->background) return 0;
    RECT rc{0, 0, static_cast<int16_t>(w->client.width()),
            static_cast<int16_t>(w->client.height())};
    FillRect(dc, &rc, w->cls->background);
    return 1;
}

LRESULT get_text(Window* w, WPARAM size, LPARAM lp) {
    char* out = static_cast<char*>(param_pointer(lp));
    if (!out || size == 0) return 0;
    size_t n = std::min<size_t>(w->text.size(), size - 1u);
    std::memcpy(out, w->text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT set_text(Window* w, LPARAM lp) {
    // A null lParam is no text; anything that is not one of the platform's pointer tokens is
    // refused rather than read.
    const char* text = static_cast<const char*>(param_pointer(lp));
    if (!text && lp != 0) return FALSE;
    w->text = text ? text : "";
    if (!w->is_child()) {
        invalidate_frame(w);
        desktop_window_changed(w);
    }
    return TRUE;
}

// Alt+Space in any window opens the system menu of the top-level window it belongs to. Alt
// and any other character reaches here only when no mnemonic took it: there is no menu bar to
// hold it either, so it beeps.
LRESULT sys_char(Window* w, WPARAM ch) {
    Window* top = top_level_of(w);
    if (ch == ' ' && top && (top->style & WS_SYSMENU))
        post(top->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    else if (ch != ' ') MessageBeep(0);
    return 0;
}

LRESULT sys_command(Window* w, WPARAM wp, LPARAM lp) {
    switch (wp & 0xFFF0) {
        case SC_CLOSE: send(w->handle, WM_CLOSE, 0, 0); break;
        case SC_KEYMENU:
            if (lp == ' ') run_system_menu(w->handle, true, 0);
            else run_menu_mode(w->handle);
            break;
        case SC_MOUSEMENU: run_system_menu(w->handle, false, static_cast<DWORD>(lp)); break;
        case SC_MOVE:
            if ((wp & 0x0F) == HTCAPTION) move_with_mouse(w->handle, cursor());
            else move_with_keyboard(w->handle);
            break;
        default: break;
    }
    return 0;
}

// Whether the last system key pressed was Alt or F10 alone, with no other key after it.
bool g_menu_key_alone = false;

LRESULT sys_key(Window* w, WPARAM vk) {
    g_menu_key_alone = vk == VK_MENU || vk == VK_F10;
    // Alt+F4 in any window, a focused control among them, closes the top-level window that it
    // belongs to, when that window has a system menu; windows without one (the saver) ignore it.
    Window* top = top_level_of(w);
    if (vk == VK_F4 && top && (top->style & WS_SYSMENU)) post_close_command(top->handle);
    return 0;
}

// Alt or F10 pressed and released alone puts the window into menu mode, as a window without a
// menu bar has it: its system-menu box is highlighted for the keyboard.
LRESULT sys_key_up(Window* w, WPARAM vk) {
    const bool alone = g_menu_key_alone;
    g_menu_key_alone = false;
    Window* top = top_level_of(w);
    if (alone && (vk == VK_MENU || vk == VK_F10) && top && (top->style & WS_SYSMENU))
        post(top->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
    return 0;
}

// A child's parent decides first, and may keep the choice for itself; the window under the
// cursor then takes the arrow over its frame and its class's cursor over its client area. A
// class that names none (the saver's) leaves the cursor as the window last set it.
LRESULT set_cursor(Window* w, WPARAM under, LPARAM lp) {
    if (w->is_child() && find(w->parent) && send(w->parent, WM_SETCURSOR, under, lp)) return TRUE;
    const auto hit = static_cast<int16_t>(LOWORD(lp));
    if (hit == HTCLIENT && under != w->handle) return FALSE;
    if (hit != HTCLIENT) {
        set_cursor_shape(kArrowCursor);
        return TRUE;
    }
    if (!w->cls || !w->cls->cursor) return FALSE;
    set_cursor_shape(w->cls->cursor);
    return TRUE;
}

}  // namespace

LRESULT default_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: destroy_window(hwnd); return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: return erase_background(w, static_cast<HDC>(wp));
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) set_focus(hwnd);
            return 0;
        case WM_NCACTIVATE: invalidate_frame(w); return TRUE;
        case WM_GETTEXT: return get_text(w, wp, lp);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
        case WM_SETTEXT: return set_text(w, lp);
        case WM_SYSKEYDOWN: return sys_key(w, wp);
        case WM_SYSKEYUP: return sys_key_up(w, wp);
        case WM_SYSCHAR: return sys_char(w, wp);
        case WM_SYSCOMMAND: return sys_command(w, wp, lp);
        case WM_SETCURSOR: return set_cursor(w, wp, lp);
        default: return 0;
    }
}

}  // namespace tav::user

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    tav::trace::Call t("DefWindowProc");
    t.num(hwnd).message(msg).num(wp).num(lp);
    return t.ret(tav::user::default_window_proc(hwnd, msg, wp, lp));
}
