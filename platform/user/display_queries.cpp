/*
 * Turns the live window tree into plain records for the display, and answers its questions about
 * clicks and dragging. The walk starts at the top-level windows and descends through their
 * children into one flat list per window. Nothing is cached: each call looks its handles up afresh
 * and passes over those that no longer resolve.
 */
#include "display_queries.h"

#include "user/core/desktop_windows.h"
#include "user/core/focus.h"
#include "user/core/input.h"
#include "user/core/window.h"
#include "user/nonclient/sysmenu.h"

namespace tav::user {
namespace {

display::ControlInfo describe_control(const Window* c) {
    display::ControlInfo info;
    // Sign-extended from 16 bits, so an id stored as 0xFFFF is reported as -1.
    info.id = static_cast<int16_t>(c->id);
    info.cls = c->cls ? c->cls->name : "";
    info.text = c->text;
    if (is_class(c, ClassKind::edit) && (c->style & ES_PASSWORD))
        info.text.assign(c->text.size(), '*');
    info.rect = c->rect;
    info.visible = c->visible();
    info.enabled = c->enabled();
    info.focus = focus_window() == c->handle;
    if (is_class(c, ClassKind::button)) {
        info.is_button = true;
        info.checked = SendMessage(c->handle, BM_GETCHECK, 0, 0) != 0;
    }
    if (is_class(c, ClassKind::scrollbar)) {
        info.is_scrollbar = true;
        GetScrollRange(c->handle, SB_CTL, &info.scroll_min, &info.scroll_max);
        info.scroll_pos = GetScrollPos(c->handle, SB_CTL);
    }
    return info;
}

void add_controls(const Window* w, std::vector<display::ControlInfo>& out) {
    // Menu items are not windows, so the menu reports them itself; for any other window this adds
    // nothing.
    describe_menu_items(w, out);
    for (HWND h : w->children) {
        const Window* c = find(h);
        if (!c) continue;
        out.push_back(describe_control(c));
        // Depth first: a control's own children, such as a text box's scroll bar, follow it
        // directly.
        add_controls(c, out);
    }
}

}  // namespace

std::vector<display::WindowInfo> describe_windows() {
    std::vector<display::WindowInfo> list;
    for (HWND h : top_levels()) {
        const Window* w = find(h);
        if (!w) continue;
        display::WindowInfo info = describe_window(w);
        add_controls(w, info.controls);
        list.push_back(std::move(info));
    }
    return list;
}

bool control_center(int id, Point* center) {
    const Window* w = find(active_window());
    if (!w) return false;
    for (HWND h : w->children) {
        const Window* c = find(h);
        // Both ids are cut to 16 bits, so 65535 matches -1. Only direct children are searched, the
        // first match wins, and *center is untouched on failure.
        if (c && static_cast<int16_t>(c->id) == static_cast<int16_t>(id)) {
            *center = {(c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2};
            return true;
        }
    }
    return false;
}

bool drag_area(uint16_t window, Rect* area) {
    const Window* w = find(window);
    if (!w || w->is_child() || !w->visible() || !w->enabled() || is_class(w, ClassKind::menu))
        return false;
    // An open system menu holds the capture, so no drag can start under it.
    if (capture_window() || !input_allowed(w->handle)) return false;
    Rect bar = caption_bar(w);
    const Rect box = system_menu_box(w);
    // The bar then starts right of the system-menu box, leaving presses on the box to the menu.
    if (!box.empty()) bar.left = box.right;
    if (bar.empty()) return false;
    *area = bar;
    return true;
}

display::UserQueries display_queries() {
    return {
        .describe_windows = describe_windows,
        .control_center = control_center,
        .cursor_position = cursor,
        .set_cursor_position = set_cursor_position,
        .drag_area = drag_area,
    };
}

}  // namespace tav::user
