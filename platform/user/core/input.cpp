// Keyboard and mouse: display events become the messages of the window that takes them.
#include "input.h"

#include <array>
#include <cstdlib>

#include "base/trace.h"
#include "desktop_windows.h"
#include "window_place.h"
#include "focus.h"
#include "message.h"
#include "metrics.h"
#include "system.h"
#include "window.h"

namespace tav::user {
namespace {

struct InputState {
    Point cursor;
    std::array<bool, 256> down{};
    HCURSOR cursor_shape = kArrowCursor;
};

InputState g;

void set_modifiers(uint8_t modifiers) {
    g.down[VK_SHIFT] = (modifiers & display::kShift) != 0;
    g.down[VK_CONTROL] = (modifiers & display::kCtrl) != 0;
    g.down[VK_MENU] = (modifiers & display::kAlt) != 0;
}

void key_event(const display::Event& ev, bool press) {
    bool was_down = g.down[ev.vk];
    if (ev.vk) g.down[ev.vk] = press;
    set_modifiers(ev.modifiers);
    if (press && (ev.vk == VK_SHIFT || ev.vk == VK_CONTROL || ev.vk == VK_MENU))
        g.down[ev.vk] = true;
    HWND target = focus_window() ? focus_window() : active_window();
    Window* w = find(target);
    if (!w || !w->enabled() || !input_allowed(target)) return;
    bool alt = (ev.modifiers & display::kAlt) != 0;
    bool system = alt || ev.vk == VK_MENU || ev.vk == VK_F10;
    UINT msg = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The scan-code byte carries the character that the key makes, for TranslateMessage.
    DWORD lp = 1u | (static_cast<DWORD>(ev.ch) << 16);
    if (alt) lp |= 1u << 29;
    if (!press || was_down) lp |= 1u << 30;
    if (!press) lp |= 1u << 31;
    post(target, msg, ev.vk, static_cast<LPARAM>(lp));
}

WPARAM mouse_keys() {
    WPARAM k = 0;
    if (g.down[VK_LBUTTON]) k |= MK_LBUTTON;
    if (g.down[VK_RBUTTON]) k |= MK_RBUTTON;
    if (g.down[VK_MBUTTON]) k |= MK_MBUTTON;
    if (g.down[VK_SHIFT]) k |= MK_SHIFT;
    if (g.down[VK_CONTROL]) k |= MK_CONTROL;
    return k;
}

UINT button_message(uint8_t button, bool press) {
    switch (button) {
        case display::kRight: return press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case display::kMiddle: return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default: return press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

int button_vk(uint8_t button) {
    switch (button) {
        case display::kRight: return VK_RBUTTON;
        case display::kMiddle: return VK_MBUTTON;
        default: return VK_LBUTTON;
    }
}

// The frame takes no mouse messages of its own. A press on the system-menu box opens the menu
// (lParam carries the time of the press, for a double click on the box); one on the caption
// starts a drag of the window.
void frame_pressed(Window* w) {
    if (system_menu_box(w).contains(g.cursor.x, g.cursor.y)) {
        post(w->handle, WM_SYSCOMMAND, SC_MOUSEMENU, static_cast<LPARAM>(display::now_ms()));
    } else if (caption_bar(w).contains(g.cursor.x, g.cursor.y)) {
        post(w->handle, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    }
}

bool owned_by(const Window* w, HWND owner) {
    for (const Window* o = find(w->owner); o; o = find(o->owner))
        if (o->handle == owner) return true;
    return false;
}

// A press on a window that a modal dialog has disabled: the dialog that takes the input in its
// place, the topmost enabled window that it owns, comes forward, with a beep.
void bring_modal_forward(const Window* disabled) {
    for (HWND h : top_levels()) {
        Window* w = find(h);
        if (!w || !w->visible() || !w->enabled() || !owned_by(w, disabled->handle)) continue;
        bring_to_top(h);
        activate(h);
        desktop_window_activated(w);
        MessageBeep(0);
        return;
    }
}

// Beyond the module's screen lie the desktop's other monitors. While the active window covers
// the whole screen (the saver's), black windows cover those monitors and pass the pointer's
// input there on to it, as the cursor's place beyond its edges; otherwise nothing of ours is
// there.
HWND window_beyond_screen() {
    Window* active = find(active_window());
    return active && active->visible() && covers_screen(active) ? active->handle : 0;
}

bool beyond_screen(Point p) {
    return p.x < 0 || p.y < 0 || p.x >= screen_width() || p.y >= screen_height();
}

HWND child_from_point(Window* parent, int x, int y);
display::CursorShape shape_of(HCURSOR cursor);
void ask_for_cursor(HWND target, UINT msg);

// The window under the cursor. Where the display names the top-level window of its own that
// the pointer is over, that window takes it, as the desktop may stack or place its windows
// otherwise than the module's screen has them; elsewhere the topmost window there does.
HWND window_at_cursor(uint16_t over) {
    Window* top = find(over);
    if (top && !top->is_child() && top->visible() && top->rect.contains(g.cursor.x, g.cursor.y))
        return child_from_point(top, g.cursor.x, g.cursor.y);
    return window_from_point(g.cursor.x, g.cursor.y);
}

// Posts a mouse message to the window that takes the pointer at the cursor, in its client
// coordinates. A press on an inactive window activates it first.
void mouse_event(UINT msg, bool press, uint16_t over) {
    const bool beyond = !capture_window() && beyond_screen(g.cursor);
    HWND target = capture_window() ? capture_window()
                  : beyond         ? window_beyond_screen()
                                   : window_at_cursor(over);
    if (!find(target) || !input_allowed(target)) return;
    ask_for_cursor(target, msg);
    Window* w = find(target);
    Window* top = top_level_of(w);
    if (!top) return;
    if (!top->enabled()) {
        if (press) bring_modal_forward(top);
        return;
    }
    // A menu (or a move's outline) takes the pointer without taking the activation from its
    // window.
    if (press && top->handle != active_window() && !is_class(top, ClassKind::menu) &&
        !is_class(top, ClassKind::outline))
        activate(top->handle);
    if (!find(target)) return;
    if (!capture_window() && !beyond && !w->client.contains(g.cursor.x, g.cursor.y)) {
        if (press && msg == WM_LBUTTONDOWN) frame_pressed(w);
        return;
    }
    int x = g.cursor.x - w->client.left;
    int y = g.cursor.y - w->client.top;
    post(target, msg, mouse_keys(), MAKELPARAM(static_cast<int16_t>(x), static_cast<int16_t>(y)));
}

display::CursorShape shape_of(HCURSOR cursor) {
    switch (cursor) {
        case kMoveCursor: return display::CursorShape::Move;
        case kIBeamCursor: return display::CursorShape::IBeam;
        default: return display::CursorShape::Arrow;
    }
}

// What part of `w` the cursor stands on; HTERROR over a window that a modal dialog disabled.
int hit_test(Window* w) {
    const Window* top = top_level_of(w);
    if (top && !top->enabled()) return HTERROR;
    if (w->client.contains(g.cursor.x, g.cursor.y)) return HTCLIENT;
    if (system_menu_box(w).contains(g.cursor.x, g.cursor.y)) return HTSYSMENU;
    if (caption_bar(w).contains(g.cursor.x, g.cursor.y)) return HTCAPTION;
    return HTBORDER;
}

// On every movement and press the window under the cursor sets the cursor's shape
// (WM_SETCURSOR): its default procedure gives the cursor that its class names. While a window
// has the capture, it keeps the shape that it chose.
void ask_for_cursor(HWND target, UINT msg) {
    Window* w = find(target);
    if (!w || capture_window()) return;
    const auto hit = static_cast<WORD>(static_cast<int16_t>(hit_test(w)));
    send(target, WM_SETCURSOR, target, MAKELPARAM(hit, static_cast<WORD>(msg)));
}

HWND child_from_point(Window* parent, int x, int y) {
    for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
        Window* c = find(*it);
        if (c && c->visible() && c->enabled() && !c->transparent && c->rect.contains(x, y))
            return child_from_point(c, x, y);
    }
    return parent->handle;
}

}  // namespace

Point cursor() { return g.cursor; }

void set_cursor_position(int x, int y) { g.cursor = {x, y}; }

void move_pointer_to(int x, int y) {
    g.cursor = {x, y};
    display::current().move_pointer(x, y);
}

HCURSOR set_cursor_shape(HCURSOR cursor) {
    HCURSOR old = g.cursor_shape;
    g.cursor_shape = cursor;
    const display::Driver& d = display::current();
    if ((old != 0) != (cursor != 0)) d.show_cursor(cursor != 0);
    if (cursor && old != cursor) d.cursor_shape_changed(shape_of(cursor));
    return old;
}

HWND window_from_point(int x, int y) {
    for (HWND h : top_levels()) {
        Window* w = find(h);
        if (w && w->visible() && w->rect.contains(x, y)) return child_from_point(w, x, y);
    }
    return 0;
}

void deliver_input(const display::Event& ev) {
    using display::EventKind;
    switch (ev.kind) {
        case EventKind::KeyDown: key_event(ev, true); break;
        case EventKind::KeyUp: key_event(ev, false); break;
        case EventKind::MouseMove:
            g.cursor = {ev.x, ev.y};
            mouse_event(WM_MOUSEMOVE, false, ev.window);
            break;
        case EventKind::ButtonDown:
        case EventKind::ButtonUp: {
            bool press = ev.kind == EventKind::ButtonDown;
            g.cursor = {ev.x, ev.y};
            set_modifiers(ev.modifiers);
            g.down[button_vk(ev.button)] = press;
            mouse_event(button_message(ev.button, press), press, ev.window);
            break;
        }
        case EventKind::FocusLost: app_deactivated(); break;
        case EventKind::FocusBack: app_reactivated(); break;
        case EventKind::Quit: request_end_of_run(ev.status); break;
        case EventKind::CloseWindow: desktop_close_request(ev.window); break;
        case EventKind::ScreenSized: request_screen_size(ev.x, ev.y); break;
        case EventKind::WindowMoved: follow_desktop_move(ev.window, {ev.x, ev.y}); break;
        case EventKind::PointerFound:
            // The cursor was taken to stand in the middle until now. The active window is
            // told of its activation once more, so that what it read of the cursor on its
            // activation is read again where the cursor really is; then the window under it
            // learns of the pointer as after any move.
            g.cursor = {ev.x, ev.y};
            reassert_activation();
            mouse_event(WM_MOUSEMOVE, false, ev.window);
            break;
    }
}

bool translate_key(const MSG& m) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    auto ch = static_cast<uint8_t>((static_cast<DWORD>(m.lParam) >> 16) & 0xFF);
    if (!ch) return false;
    post_first(m.hwnd, m.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, m.lParam);
    return true;
}

void reset_input() { g = InputState{}; }

}  // namespace tav::user

using namespace tav::user;

void GetCursorPos(LPPOINT pt) {
    tav::trace::Call t("GetCursorPos");
    if (pt) {
        pt->x = static_cast<int16_t>(g.cursor.x);
        pt->y = static_cast<int16_t>(g.cursor.y);
    }
    if (pt) t.point(pt->x, pt->y);
    else t.raw("NULL");
}

HCURSOR SetCursor(HCURSOR cursor) {
    tav::trace::Call t("SetCursor");
    t.num(cursor);
    return t.ret(set_cursor_shape(cursor));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    tav::trace::Call t("LoadCursor");
    t.num(instance).resource(name);
    // Only the system's arrow cursor exists; a module's own cursors are not supported.
    return t.ret<HCURSOR>(instance == 0 ? kArrowCursor : 0);
}

int GetKeyState(int vk) {
    tav::trace::Call t("GetKeyState");
    t.num(vk);
    bool down = vk >= 0 && vk < 256 && g.down[static_cast<size_t>(vk)];
    return t.ret(down ? -128 : 0);
}

HWND SetCapture(HWND hwnd) {
    tav::trace::Call t("SetCapture");
    t.num(hwnd);
    HWND old = capture_window();
    set_capture(find(hwnd) ? hwnd : 0);
    return t.ret(old);
}

void ReleaseCapture(void) {
    tav::trace::Call t("ReleaseCapture");
    set_capture(0);
}
