/*
 * Walks the window tree and copies what it finds into plain structures, so that the caller holds
 * no pointers to windows. describe_windows flattens the descendants of each top-level window into
 * one list, while control_center looks only at the direct children of the active window. Check
 * marks are asked for with SendMessage, so a button's window procedure runs during the walk.
 */
#include "introspect.h"

#include "focus.h"
#include "input.h"
#include "window.h"

namespace tav::user {
namespace {

bool is_class(const Window* w, const char* name) { return w->cls && w->cls->name == name; }

ControlInfo describe_control(const Window* c) {
    ControlInfo info;
    // Narrowing to signed 16 bits makes an id held as 0xFFFF read as -1. control_center narrows
    // both sides the same way, so an id reported here finds its control there.
    info.id = static_cast<int16_t>(c->id);
    info.cls = c->cls ? c->cls->name : "";
    info.text = c->text;
    if (is_class(c, "edit") && (c->style & ES_PASSWORD)) info.text.assign(c->text.size(), '*');
    info.rect = c->rect;
    info.visible = c->visible();
    info.enabled = c->enabled();
    info.focus = focus_window() == c->handle;
    if (is_class(c, "button")) {
        info.is_button = true;
        info.checked = SendMessage(c->handle, BM_GETCHECK, 0, 0) != 0;
    }
    if (is_class(c, "scrollbar")) {
        info.is_scrollbar = true;
        GetScrollRange(c->handle, SB_CTL, &info.scroll_min, &info.scroll_max);
        info.scroll_pos = GetScrollPos(c->handle, SB_CTL);
    }
    return info;
}

void add_controls(const Window* w, std::vector<ControlInfo>& out) {
    for (HWND h : w->children) {
        const Window* c = find(h);
        if (!c) continue;
        out.push_back(describe_control(c));
        // Depth first: a control's own children come straight after it, before its next sibling.
        add_controls(c, out);
    }
}

}  // namespace

std::vector<WindowInfo> describe_windows() {
    std::vector<WindowInfo> list;
    for (HWND h : top_levels()) {
        const Window* w = find(h);
        if (!w) continue;
        WindowInfo info;
        info.cls = w->cls ? w->cls->name : "";
        info.caption = w->text;
        info.rect = w->rect;
        info.visible = w->visible();
        info.enabled = w->enabled();
        info.active = active_window() == h;
        add_controls(w, info.controls);
        list.push_back(std::move(info));
    }
    return list;
}

Point cursor_position() { return cursor(); }

// Hidden and disabled controls match too, and the first child with the id wins. On false, *center
// is left as it was.
bool control_center(int id, Point* center) {
    const Window* w = find(active_window());
    if (!w) return false;
    for (HWND h : w->children) {
        const Window* c = find(h);
        if (c && static_cast<int16_t>(c->id) == static_cast<int16_t>(id)) {
            *center = {(c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2};
            return true;
        }
    }
    return false;
}

}  // namespace tav::user
