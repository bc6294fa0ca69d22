// Putting a top-level window at a new place: the step that every move of a window ends with, and
// the desktop's own moves, which the window follows.
#include "window_place.h"

#include "desktop_windows.h"
#include "message.h"
#include "paint.h"

namespace tav::user {
namespace {

void offset_tree(Window* w, int dx, int dy) {
    w->rect = w->rect.offset(dx, dy);
    w->client = w->client.offset(dx, dy);
    w->update = w->update.empty() ? w->update : w->update.offset(dx, dy);
    for (HWND c : w->children)
        if (Window* child = find(c)) offset_tree(child, dx, dy);
}

}  // namespace

// Moves the window tree and repaints what the move uncovers, wherever `to` lies.
void place_window(Window* w, Point to) {
    int dx = to.x - w->rect.left, dy = to.y - w->rect.top;
    if (dx == 0 && dy == 0) return;
    Rect old = w->rect;
    bool saves = w->cls && (w->cls->style & CS_SAVEBITS);
    if (saves) restore_bits_under(w);
    offset_tree(w, dx, dy);
    if (saves) save_bits_under(w);
    expose(old, w->handle);
    invalidate(w, w->rect, true, true);
    desktop_window_changed(w);
    send(w->handle, WM_MOVE, 0,
         MAKELPARAM(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
}

void follow_desktop_move(HWND hwnd, Point to) {
    Window* w = find(hwnd);
    if (w && !w->is_child()) place_window(w, to);
}

}  // namespace tav::user
