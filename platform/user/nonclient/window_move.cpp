// Moving top-level windows: the desktop's own moves, and the tracking outline of the system
// menu's Move and of a drag of the caption, which moves the window only once the move is done.
#include "window_move.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "defwnd.h"
#include "user/core/desktop_windows.h"
#include "user/core/window_place.h"
#include "user/core/focus.h"
#include "frame.h"
#include "gdi/framebuffer.h"
#include "user/core/input.h"
#include "user/core/message.h"
#include "user/core/metrics.h"
#include "user/core/paint.h"
#include "user/core/window_api.h"

namespace tav::user {
namespace {

constexpr int kKeyboardStep = 8;  // pixels the outline moves for each arrow key
constexpr int kKeptVisible = 32;  // pixels of the caption that stay on the screen, at least
constexpr int kOutlineWidth = 3;  // the tracking outline's thickness

Point kept_on_screen(const Window* w, Point to) {
    int width = w->rect.width();
    to.x = std::clamp(to.x, kKeptVisible - width, screen_width() - kKeptVisible);
    to.y = std::clamp(to.y, 0, std::max(0, screen_height() - kCaptionBand));
    return to;
}

bool is_key(const MSG& m) { return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST; }
bool is_mouse(const MSG& m) { return m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST; }

// The screen as it stood when the move began, without the outline. The outline shows it with a
// grey halftone XORed in, every other pixel inverted, as a tracking frame drawn by inversion looks,
// so that what lies under it stays to be seen; what it covered is repainted when it goes.
struct Beneath {
    int width = 0;
    std::vector<uint32_t> pixels;
};

Beneath g_beneath;

void keep_beneath() {
    const gdi::Framebuffer& fb = gdi::screen();
    g_beneath.width = fb.width();
    g_beneath.pixels.assign(fb.data(), fb.data() + static_cast<size_t>(fb.width()) * fb.height());
}

uint32_t halftone_inverted(int x, int y) {
    const size_t at = static_cast<size_t>(y) * g_beneath.width + x;
    const uint32_t under = x >= 0 && y >= 0 && x < g_beneath.width && at < g_beneath.pixels.size()
                               ? g_beneath.pixels[at]
                               : 0;
    return (x + y) % 2 == 0 ? under ^ 0xFFFFFFu : under;
}

void paint_outline(Window* w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y)
        for (int x = ps.rcPaint.left; x < ps.rcPaint.right; ++x)
            SetPixel(
                dc, x, y,
                gdi::colorref_from_pixel(halftone_inverted(x + w->client.left, y + w->client.top)));
    EndPaint(w->handle, &ps);
}

LRESULT CALLBACK outline_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_PAINT: paint_outline(w); return 0;
        case WM_ERASEBKGND: return 1;
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

// The frame of a window's size that stands where the window is to go: four thin windows along
// the edges, above everything, so that what lies inside stays to be seen.
class Outline {
public:
    explicit Outline(Window* moved)
        : owner_(moved->handle), size_{moved->rect.width(), moved->rect.height()} {
        keep_beneath();
    }
    Outline(const Outline&) = delete;
    Outline& operator=(const Outline&) = delete;
    ~Outline() {
        for (HWND side : sides_)
            if (find(side)) destroy_window(side);
        g_beneath = {};
    }

    // Shows the outline with its top left corner at `at`, or moves it there.
    void show_at(Point at) {
        const std::array<Rect, 4> edges = edges_at(at);
        for (size_t i = 0; i < sides_.size(); ++i) {
            const Rect& e = edges[i];
            if (Window* side = find(sides_[i])) {
                place_window(side, {e.left, e.top});
                continue;
            }
            sides_[i] = create_window(kOutlineClassName, "", WS_POPUP, e.left, e.top, e.width(),
                                      e.height(), owner_, 0);
            if (Window* side = find(sides_[i])) {
                show_window(side, true, false);
                bring_to_top(sides_[i]);
            }
        }
        at_ = at;
        shown_ = true;
    }
    bool shown() const { return shown_; }
    Point at() const { return at_; }

private:
    std::array<Rect, 4> edges_at(Point p) const {
        const int w = size_.x, h = size_.y, t = std::min({kOutlineWidth, w, h});
        return {Rect{p.x, p.y, p.x + w, p.y + t}, Rect{p.x, p.y + h - t, p.x + w, p.y + h},
                Rect{p.x, p.y + t, p.x + t, p.y + h - t},
                Rect{p.x + w - t, p.y + t, p.x + w, p.y + h - t}};
    }

    HWND owner_;
    Point size_;
    std::array<HWND, 4> sides_{};
    Point at_{};
    bool shown_ = false;
};

// The middle of the caption of a window whose top left corner is at `at`.
Point caption_middle(const Window* w, Point at) {
    const Rect caption = caption_bar(w);
    return {at.x + (caption.left + caption.right) / 2 - w->rect.left,
            at.y + (caption.top + caption.bottom) / 2 - w->rect.top};
}

// The cursor stands on the outline's caption during a Move from the keyboard, and is the move
// cursor; the shape that it had comes back at the end.
class MoveCursor {
public:
    MoveCursor() : old_(set_cursor_shape(kMoveCursor)) {}
    MoveCursor(const MoveCursor&) = delete;
    MoveCursor& operator=(const MoveCursor&) = delete;
    ~MoveCursor() { set_cursor_shape(old_); }
    static void put_at(Point p) { move_pointer_to(p.x, p.y); }

private:
    HCURSOR old_;
};

}  // namespace

void register_outline_class() {
    register_system_class(system_class(kOutlineClassName, ClassKind::outline, outline_proc));
}

void move_window_to(Window* w, Point to) { place_window(w, kept_on_screen(w, to)); }

void move_with_keyboard(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || w->is_child()) return;
    const Point start{w->rect.left, w->rect.top};
    const Point grab = caption_middle(w, start);
    const Point offset{grab.x - start.x, grab.y - start.y};
    std::optional<Outline> kept(std::in_place, w);
    Outline& outline = *kept;
    MoveCursor shape;
    outline.show_at(start);
    MoveCursor::put_at(grab);
    bool keep = false;
    run_platform_loop([&](const MSG& m) {
        if (!(w = find(hwnd))) return LoopStep::End;
        Point at = outline.at();
        if (is_mouse(m)) {
            // The mouse moves the outline too; a click ends the move where it stands.
            if (m.message == WM_LBUTTONUP || m.message == WM_LBUTTONDOWN) {
                keep = true;
                return LoopStep::End;
            }
            if (m.message != WM_MOUSEMOVE) return LoopStep::Used;
            outline.show_at(kept_on_screen(w, {cursor().x - offset.x, cursor().y - offset.y}));
            return LoopStep::Used;
        }
        if (!is_key(m)) return LoopStep::Pass;
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return LoopStep::Used;
        switch (m.wParam) {
            case VK_LEFT: at.x -= kKeyboardStep; break;
            case VK_RIGHT: at.x += kKeyboardStep; break;
            case VK_UP: at.y -= kKeyboardStep; break;
            case VK_DOWN: at.y += kKeyboardStep; break;
            case VK_RETURN: keep = true; return LoopStep::End;
            case VK_ESCAPE: return LoopStep::End;
            default: return LoopStep::Used;
        }
        outline.show_at(kept_on_screen(w, at));
        MoveCursor::put_at({outline.at().x + offset.x, outline.at().y + offset.y});
        return LoopStep::Used;
    });
    const Point to = outline.at();
    kept.reset();
    if (keep && (w = find(hwnd))) move_window_to(w, to);
}

void move_with_mouse(HWND hwnd, Point grab) {
    Window* w = find(hwnd);
    if (!w || w->is_child()) return;
    const Point start{w->rect.left, w->rect.top};
    const Point offset{grab.x - start.x, grab.y - start.y};
    std::optional<Outline> kept(std::in_place, w);
    Outline& outline = *kept;
    bool keep = false;
    set_capture(hwnd);
    run_platform_loop([&](const MSG& m) {
        if (!(w = find(hwnd)) || capture_window() != hwnd) return LoopStep::End;
        if (is_key(m)) {
            if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) return LoopStep::End;
            return LoopStep::Used;
        }
        if (!is_mouse(m)) return LoopStep::Pass;
        // The outline appears with the first movement, so that a click on the caption shows
        // nothing.
        const Point p = cursor();
        const Point at = kept_on_screen(w, {p.x - offset.x, p.y - offset.y});
        if (outline.shown() || at.x != start.x || at.y != start.y) outline.show_at(at);
        if (m.message != WM_LBUTTONUP) return LoopStep::Used;
        keep = true;
        return LoopStep::End;
    });
    if (capture_window() == hwnd) set_capture(0);
    const Point to = outline.at();
    keep = keep && outline.shown();
    kept.reset();
    if (keep && (w = find(hwnd))) move_window_to(w, to);
}

}  // namespace tav::user
