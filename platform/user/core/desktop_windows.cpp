/*
 * Notifications go out to the current display, which gets a full snapshot when a window is shown
 * or changed and only the handle when it is hidden or activated; close requests come in from
 * `deliver_input`.
 */
#include "desktop_windows.h"

#include "display/display.h"
#include "focus.h"
#include "metrics.h"
#include "system.h"

namespace tav::user {
namespace {

// The null test lets callers pass the result of `find` directly, as `activate` does.
bool is_desktop_window(const Window* w) { return w && !w->is_child(); }

}  // namespace

display::WindowInfo describe_window(const Window* w) {
    display::WindowInfo info;
    info.id = w->handle;
    info.cls = w->cls ? w->cls->name : "";
    info.caption = w->text;
    info.rect = w->rect;
    info.owner = w->owner;
    info.visible = w->visible();
    info.enabled = w->enabled();
    info.active = active_window() == w->handle;
    info.covers_screen = covers_screen(w);
    info.system_modal = system_modal_window() == w->handle;
    // The same two classes that `mouse_event` lets take a press without activating them.
    info.popup = is_class(w, ClassKind::menu) || is_class(w, ClassKind::outline);
    return info;
}

void desktop_window_shown(const Window* w) {
    if (is_desktop_window(w)) display::current().window_shown(describe_window(w));
}

void desktop_window_hidden(const Window* w) {
    if (is_desktop_window(w)) display::current().window_hidden(w->handle);
}

void desktop_window_changed(const Window* w) {
    // Changes to a hidden window go unreported; `desktop_window_shown` later describes it afresh.
    if (is_desktop_window(w) && w->visible()) display::current().window_changed(describe_window(w));
}

void desktop_window_activated(const Window* w) {
    if (is_desktop_window(w)) display::current().window_activated(w->handle);
}

void desktop_close_request(HWND hwnd) {
    Window* w = find(hwnd);
    // A window that a modal dialog has disabled cannot be closed, and one without a system
    // menu (the saver) has no Close to choose.
    if (!is_desktop_window(w) || !w->enabled() || !(w->style & WS_SYSMENU)) return;
    // Under a system-modal window, only that window and those it owns, directly or through a chain
    // of owners, pass here.
    if (!input_allowed(hwnd)) return;
    post_close_command(hwnd);
}

}  // namespace tav::user
