/*
 * Moves a top-level window by shifting the stored rectangles of its whole tree and then repainting
 * what changed. Every move ends in place_window: the keyboard and mouse loops reach it through a
 * clamp that keeps part of the caption on the screen, while a move made by the desktop skips the
 * clamp. Both loops look the window up by its handle again at each message, since it may have been
 * destroyed in between.
 */
#include "window_move.h"

#include <algorithm>

#include "desktop.h"
#include "focus.h"
#include "input.h"
#include "message.h"
#include "metrics.h"
#include "paint.h"

namespace tav::user {
namespace {

constexpr int kKeyboardStep = 8;  // pixels a window moves for each arrow key
constexpr int kKeptVisible = 32;  // pixels of the caption that stay on the screen, at least

// The rectangles of children share their parent's coordinates, so each descendant shifts by the
// same amount. An empty update rectangle is left as it is, as there is nothing in it to move.
void offset_tree(Window* w, int dx, int dy) {
    w->rect = w->rect.offset(dx, dy);
    w->client = w->client.offset(dx, dy);
    w->update = w->update.empty() ? w->update : w->update.offset(dx, dy);
    for (HWND c : w->children)
        if (Window* child = find(c)) offset_tree(child, dx, dy);
}

// On a screen 640 wide, a window 200 wide may have its left edge from -168 to 608, which leaves 32
// pixels in view either way. The max keeps the upper bound for y from going below 0 on a very low
// screen.
Point kept_on_screen(const Window* w, Point to) {
    int width = w->rect.width();
    to.x = std::clamp(to.x, kKeptVisible - width, screen_width() - kKeptVisible);
    to.y = std::clamp(to.y, 0, std::max(0, screen_height() - kCaptionBand));
    return to;
}

bool is_key(const MSG& m) { return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST; }
bool is_mouse(const MSG& m) { return m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST; }

// Moves the window tree and repaints what the move uncovers, wherever `to` lies.
void place_window(Window* w, Point to) {
    int dx = to.x - w->rect.left, dy = to.y - w->rect.top;
    if (dx == 0 && dy == 0) return;
    Rect old = w->rect;
    bool saves = w->cls && (w->cls->style & CS_SAVEBITS);
    // The old bits go back while the rectangles still give the old place; the new ones are saved
    // once they give the new place.
    if (saves) restore_bits_under(w);
    offset_tree(w, dx, dy);
    if (saves) save_bits_under(w);
    expose(old, w->handle);
    invalidate(w, w->rect, true, true);
    desktop_window_changed(w);
    // Sent last, so that the handler finds the move complete, and w is not used after it. A
    // negative coordinate travels as 16 bits: -8 becomes 0xFFF8.
    send(w->handle, WM_MOVE, 0,
         MAKELPARAM(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
}

}  // namespace

void move_window_to(Window* w, Point to) { place_window(w, kept_on_screen(w, to)); }

void follow_desktop_move(HWND hwnd, Point to) {
    Window* w = find(hwnd);
    if (w && !w->is_child()) place_window(w, to);
}

void move_with_keyboard(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || w->is_child()) return;
    const Point start{w->rect.left, w->rect.top};
    run_platform_loop([&](const MSG& m) {
        if (!(w = find(hwnd))) return LoopStep::End;
        if (is_mouse(m)) return LoopStep::Used;
        if (!is_key(m)) return LoopStep::Pass;
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return LoopStep::Used;
        // Each step starts from where the window really is, so presses against the clamp do not
        // add up.
        Point at{w->rect.left, w->rect.top};
        switch (m.wParam) {
            case VK_LEFT: at.x -= kKeyboardStep; break;
            case VK_RIGHT: at.x += kKeyboardStep; break;
            case VK_UP: at.y -= kKeyboardStep; break;
            case VK_DOWN: at.y += kKeyboardStep; break;
            case VK_RETURN: return LoopStep::End;
            case VK_ESCAPE: move_window_to(w, start); return LoopStep::End;
            default: return LoopStep::Used;
        }
        move_window_to(w, at);
        return LoopStep::Used;
    });
}

void move_with_mouse(HWND hwnd, Point grab) {
    Window* w = find(hwnd);
    if (!w || w->is_child()) return;
    const Point start{w->rect.left, w->rect.top};
    // Keeps the grabbed point under the pointer: a window at 100,20 grabbed at 110,25 goes to
    // 140,55 when the pointer is at 150,60.
    const Point offset{grab.x - start.x, grab.y - start.y};
    set_capture(hwnd);
    run_platform_loop([&](const MSG& m) {
        // Losing the capture ends the drag and leaves the window where it is.
        if (!(w = find(hwnd)) || capture_window() != hwnd) return LoopStep::End;
        if (is_key(m)) {
            if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
                move_window_to(w, start);
                return LoopStep::End;
            }
            return LoopStep::Used;
        }
        if (!is_mouse(m)) return LoopStep::Pass;
        Point p = cursor();
        move_window_to(w, {p.x - offset.x, p.y - offset.y});
        return m.message == WM_LBUTTONUP ? LoopStep::End : LoopStep::Used;
    });
    // Another window may have taken the capture during the loop; that one keeps it.
    if (capture_window() == hwnd) set_capture(0);
}

}  // namespace tav::user
