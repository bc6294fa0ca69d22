#include "focus.h"

#include "desktop_windows.h"
#include "window.h"
#include "message.h"

namespace tav::user {
namespace {

struct FocusState {
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    HWND system_modal = 0;
    HWND active_before_loss = 0;  // what to activate again when the program gets it back
    bool app_active = false;
};

FocusState g;

bool can_activate(const Window* w) {
    return w && !w->is_child() && w->visible() && w->enabled() && !w->destroyed;
}

bool is_within(HWND hwnd, HWND ancestor) {
    for (Window* w = find(hwnd); w; w = w->is_child() ? find(w->parent) : nullptr)
        if (w->handle == ancestor) return true;
    return false;
}

}  // namespace

HWND active_window() { return g.active; }
HWND focus_window() { return g.focus; }
bool app_active() { return g.app_active; }

void activate(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || w->is_child() || hwnd == g.active) return;
    if (g.system_modal && !input_allowed(hwnd)) return;
    HWND old = g.active;
    if (find(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        if (find(old)) send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    bool was_app_active = g.app_active;
    g.active = hwnd;
    g.app_active = true;
    bring_to_top(hwnd);
    desktop_window_activated(find(hwnd));
    if (!was_app_active) send(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    if (find(hwnd)) send(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (find(hwnd)) send(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, 0));
}

void app_deactivated() {
    if (!g.app_active) return;
    // While a system-modal window is up no other window becomes active, another program's
    // neither: the active window keeps the activation, and its desktop window asks for the
    // keyboard focus again, which the desktop may still refuse.
    if (g.system_modal && find(g.active)) {
        desktop_window_activated(find(g.active));
        return;
    }
    HWND old = g.active;
    g.active_before_loss = old;
    g.app_active = false;
    g.active = 0;
    if (find(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        if (find(old)) send(old, WM_ACTIVATE, WA_INACTIVE, 0);
        if (find(old)) send(old, WM_ACTIVATEAPP, FALSE, 0);
    }
    HWND f = g.focus;
    g.focus = 0;
    if (find(f)) send(f, WM_KILLFOCUS, 0, 0);
}

void app_reactivated() {
    if (g.app_active) return;
    HWND target = g.system_modal ? g.system_modal : g.active_before_loss;
    if (!can_activate(find(target))) target = 0;
    if (!target) {
        for (HWND h : top_levels())
            if (can_activate(find(h))) {
                target = h;
                break;
            }
    }
    if (target) activate(target);
}

void reassert_activation() {
    if (!g.app_active || !find(g.active)) return;
    send(g.active, WM_ACTIVATE, WA_ACTIVE, 0);
}

HWND set_focus(HWND hwnd) {
    HWND old = g.focus;
    if (hwnd == old) return old;
    Window* w = find(hwnd);
    if (hwnd && !w) return old;
    if (w) {
        Window* top = top_level_of(w);
        if (top && top->handle != g.active) activate(top->handle);
        // Activation may itself have moved the focus, or destroyed the window.
        if (!find(hwnd)) return old;
        old = g.focus;
        if (hwnd == old) return old;
    }
    g.focus = hwnd;
    if (find(old)) send(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && g.focus == hwnd && find(hwnd)) send(hwnd, WM_SETFOCUS, old, 0);
    // The parent's class may answer: a dialog moves its default push button with the focus.
    if (Window* f = find(hwnd); f && f->is_child())
        if (Window* p = find(f->parent); p && p->cls && p->cls->child_focused)
            p->cls->child_focused(p->handle, hwnd);
    return old;
}

void activate_next(HWND gone) {
    if (g.active != gone) {
        if (g.focus && is_within(g.focus, gone)) g.focus = 0;
        return;
    }
    Window* w = find(gone);
    HWND owner = w ? w->owner : 0;
    HWND target = 0;
    if (can_activate(find(owner))) {
        target = owner;
    } else {
        for (HWND h : top_levels())
            if (h != gone && can_activate(find(h))) {
                target = h;
                break;
            }
    }
    if (target && g.app_active && input_allowed(target)) {
        activate(target);
        return;
    }
    // Nothing is left to take the activation: the program loses it.
    g.active = 0;
    bool had_app = g.app_active;
    g.app_active = false;
    if (find(gone)) send(gone, WM_NCACTIVATE, FALSE, 0);
    if (find(gone)) send(gone, WM_ACTIVATE, WA_INACTIVE, 0);
    if (had_app && find(gone)) send(gone, WM_ACTIVATEAPP, FALSE, 0);
    HWND f = g.focus;
    if (f && is_within(f, gone)) {
        g.focus = 0;
        send(f, WM_KILLFOCUS, 0, 0);
    }
}

void forget_window(HWND hwnd) {
    if (g.capture == hwnd) g.capture = 0;
    if (g.system_modal == hwnd) g.system_modal = 0;
    if (g.active_before_loss == hwnd) g.active_before_loss = 0;
    if (g.focus == hwnd) g.focus = 0;
    if (g.active == hwnd) activate_next(hwnd);
}

HWND capture_window() { return g.capture; }
void set_capture(HWND hwnd) { g.capture = hwnd; }

HWND system_modal_window() { return g.system_modal; }
void set_system_modal(HWND hwnd) { g.system_modal = hwnd; }

bool input_allowed(HWND hwnd) {
    if (!g.system_modal) return true;
    Window* top = top_level_of(find(hwnd));
    // The system-modal window takes input, and so do the windows that it owns (a message box).
    for (Window* w = top; w; w = find(w->owner))
        if (w->handle == g.system_modal) return true;
    return false;
}

void reset_focus() { g = FocusState{}; }

}  // namespace tav::user
