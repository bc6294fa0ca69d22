// The scroll bar control and the scroll calls: a range and a position, arrow buttons at both
// ends and a thumb between them. The bar tells its parent what the user does (WM_HSCROLL or
// WM_VSCROLL) and leaves moving the position to the parent, through SetScrollPos.
#include <algorithm>

#include "base/trace.h"
#include "control_base.h"
#include "controls.h"
#include "user/core/draw.h"
#include "user/core/focus.h"
#include "user/core/syscolors.h"
#include "user/nonclient/defwnd.h"
#include "user/core/message.h"

namespace tav::user {
namespace {

constexpr UINT kRepeatTimer = 1;
constexpr UINT kFirstRepeatDelay = 400;  // milliseconds before a held arrow or page repeats
constexpr UINT kRepeatPeriod = 100;
// A dragged thumb follows the pointer while it stays within this many times the bar's thickness
// of the bar, to either side; further off, the thumb goes back to where the drag started.
constexpr int kTrackingReach = 3;

enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollData : WindowData {
    int min = 0;
    int max = 100;
    int pos = 0;
    Part pressed = Part::None;   // the part that the left button holds down
    bool over_pressed = false;   // the pointer is over the pressed part
    bool repeating = false;      // the held part repeats at the short period
    int grab = 0;                // pointer minus thumb start, along the bar, while dragging
    int track_pos = 0;           // the position under the pointer while dragging
    int drag_start_pos = 0;      // the position when the drag began
    int pointer = 0;             // the pointer along the bar, while the button is held
    bool key_scrolling = false;  // a scroll key is down: its release ends the scroll
    control::Blink focus_blink;  // a focused bar shows its focus by blinking the thumb
};

bool vertical(const Window* w) { return (w->style & SBS_VERT) != 0; }

// The bar measured along its length: arrow boxes as long as the bar is thick at both ends, and
// the thumb, as long as an arrow box, travelling between them. Neighbouring boxes share their
// black edge lines.
struct Layout {
    int length = 0;       // along the bar
    int thickness = 0;    // across it
    int arrow = 0;        // an arrow box (and the thumb), along the bar
    int track_start = 0;  // the thumb's start at the minimum
    int travel = 0;       // how far the thumb's start moves from the minimum to the maximum
    bool thumb = false;   // whether there is room and range for a thumb
};

Layout layout_of(const Window* w, const ScrollData* d) {
    Layout l;
    l.length = vertical(w) ? w->client.height() : w->client.width();
    l.thickness = vertical(w) ? w->client.width() : w->client.height();
    l.arrow = std::min(l.thickness, l.length / 2);
    l.track_start = l.arrow - 1;
    l.travel = l.length - 3 * l.arrow + 2;
    l.thumb = l.travel >= 0 && d->max > d->min && l.arrow >= 3 && w->enabled();
    return l;
}

int thumb_start(const Layout& l, const ScrollData* d, int pos) {
    long long span = d->max - d->min;
    long long offset = (static_cast<long long>(pos - d->min) * l.travel * 2 + span) / (2 * span);
    return l.track_start + static_cast<int>(offset);
}

// The position for a thumb start, clamped to the range.
int pos_at(const Layout& l, const ScrollData* d, int start) {
    if (l.travel <= 0) return d->min;
    int along = std::clamp(start - l.track_start, 0, l.travel);
    long long span = d->max - d->min;
    return d->min + static_cast<int>((along * span * 2 + l.travel) / (2 * l.travel));
}

Part hit(const Layout& l, const ScrollData* d, int along) {
    if (along < l.arrow) return Part::LineUp;
    if (along >= l.length - l.arrow) return Part::LineDown;
    if (!l.thumb) return along < l.length / 2 ? Part::PageUp : Part::PageDown;
    int start = thumb_start(l, d, d->pos);
    if (along < start) return Part::PageUp;
    if (along >= start + l.arrow) return Part::PageDown;
    return Part::Thumb;
}

int along_of(const Window* w, LPARAM lp) {
    Point p = control::mouse_point(lp);
    return vertical(w) ? p.y : p.x;
}

// Whether the pointer is near enough the bar, across it, for a dragged thumb to follow it.
bool within_reach(const Window* w, LPARAM lp) {
    Point p = control::mouse_point(lp);
    int across = vertical(w) ? p.x : p.y;
    int thickness = vertical(w) ? w->client.width() : w->client.height();
    return across >= -kTrackingReach * thickness && across < (kTrackingReach + 1) * thickness;
}

// The position for the pointer while the thumb is dragged.
int dragged_pos(const Window* w, const ScrollData* d, LPARAM lp) {
    if (!within_reach(w, lp)) return d->drag_start_pos;
    return pos_at(layout_of(w, d), d, along_of(w, lp) - d->grab);
}

// A box in client coordinates from a stretch along the bar.
Rect span(const Window* w, int from, int to) {
    int t = vertical(w) ? w->client.width() : w->client.height();
    return vertical(w) ? Rect{0, from, t, to} : Rect{from, 0, to, t};
}

// WM_HSCROLL (or WM_VSCROLL) to the parent: wParam the code, lParam (position, hwnd); the
// position means something only for SB_THUMBTRACK and SB_THUMBPOSITION.
void tell(const Window* w, int code, int pos = 0) {
    HWND target = control::notify_target(w);
    if (!target) return;
    send(target, vertical(w) ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code),
         MAKELPARAM(static_cast<int16_t>(pos), w->handle));
}

int code_of(Part p) {
    switch (p) {
        case Part::LineUp: return SB_LINEUP;
        case Part::LineDown: return SB_LINEDOWN;
        case Part::PageUp: return SB_PAGEUP;
        case Part::PageDown: return SB_PAGEDOWN;
        default: return SB_ENDSCROLL;
    }
}

// ---- Mouse ----

void mouse_down(Window* w, ScrollData* d, LPARAM lp) {
    if (!w->enabled() || d->pressed != Part::None) return;
    HWND h = w->handle;
    if ((w->style & WS_TABSTOP) && focus_window() != h) set_focus(h);
    if (!(w = find(h))) return;
    Layout l = layout_of(w, d);
    d->pointer = along_of(w, lp);
    d->pressed = hit(l, d, d->pointer);
    d->over_pressed = true;
    set_capture(h);
    if (d->pressed == Part::Thumb) {
        d->grab = d->pointer - thumb_start(l, d, d->pos);
        d->track_pos = d->drag_start_pos = d->pos;
        return;
    }
    control::repaint(w);
    tell(w, code_of(d->pressed));
    if (find(h)) SetTimer(h, kRepeatTimer, kFirstRepeatDelay, nullptr);
}

void mouse_move(Window* w, ScrollData* d, LPARAM lp) {
    if (d->pressed == Part::None) return;
    d->pointer = along_of(w, lp);
    Layout l = layout_of(w, d);
    if (d->pressed == Part::Thumb) {
        d->track_pos = dragged_pos(w, d, lp);
        control::repaint(w);
        tell(w, SB_THUMBTRACK, d->track_pos);
        return;
    }
    bool over = hit(l, d, d->pointer) == d->pressed;
    if (over != d->over_pressed) control::repaint(w);
    d->over_pressed = over;
}

void end_press(Window* w, ScrollData* d) {
    d->pressed = Part::None;
    d->repeating = false;
    KillTimer(w->handle, kRepeatTimer);
    if (capture_window() == w->handle) set_capture(0);
    control::repaint(w);
}

void mouse_up(Window* w, ScrollData* d, LPARAM lp) {
    if (d->pressed == Part::None) return;
    bool thumb = d->pressed == Part::Thumb;
    int final_pos = dragged_pos(w, d, lp);
    HWND h = w->handle;
    end_press(w, d);
    if (thumb) tell(w, SB_THUMBPOSITION, final_pos);
    if ((w = find(h))) tell(w, SB_ENDSCROLL);
}

// While an arrow or the shaft is held, the scroll repeats for as long as the pointer stays on
// the pressed part; a page scroll stops by itself once the thumb has come under the pointer.
void repeat(Window* w, ScrollData* d) {
    if (d->pressed == Part::None || d->pressed == Part::Thumb) return;
    if (!d->repeating) {
        d->repeating = true;
        SetTimer(w->handle, kRepeatTimer, kRepeatPeriod, nullptr);
    }
    if (hit(layout_of(w, d), d, d->pointer) == d->pressed) tell(w, code_of(d->pressed));
}

// ---- Keyboard ----

int key_code(WPARAM vk) {
    switch (vk) {
        case VK_LEFT:
        case VK_UP: return SB_LINEUP;
        case VK_RIGHT:
        case VK_DOWN: return SB_LINEDOWN;
        case VK_PRIOR: return SB_PAGEUP;
        case VK_NEXT: return SB_PAGEDOWN;
        case VK_HOME: return SB_TOP;
        case VK_END: return SB_BOTTOM;
        default: return -1;
    }
}

void key_down(Window* w, ScrollData* d, WPARAM vk) {
    int code = key_code(vk);
    if (code < 0 || !w->enabled()) return;
    d->key_scrolling = true;
    tell(w, code);
}

void key_up(Window* w, ScrollData* d, WPARAM vk) {
    if (key_code(vk) < 0 || !d->key_scrolling) return;
    d->key_scrolling = false;
    tell(w, SB_ENDSCROLL);
}

// ---- Painting ----

// A raised grey box with a black edge; pushed, it shows a one-pixel shadow at the top left.
void draw_box(HDC dc, const Rect& r, bool pushed) {
    draw::frame(dc, r, colors::kWindowFrame);
    Rect inner = control::inset(r, 1);
    draw::fill(dc, inner, colors::kButtonFace);
    draw::bevel(dc, inner, pushed ? 1 : std::min(2, inner.width() / 6), pushed);
}

// A solid triangle pointing towards the end of the bar that the arrow box stands at.
void draw_arrow(HDC dc, const Rect& box, bool vert, bool towards_start, int shift, COLORREF c) {
    Rect inner = control::inset(box, 1);
    int size = std::max(2, (std::min(inner.width(), inner.height()) + 1) / 4);
    int cx = inner.left + inner.width() / 2 + shift, cy = inner.top + inner.height() / 2 + shift;
    for (int i = 0; i < size; ++i) {
        int along = towards_start ? i : size - 1 - i;  // the tip has i = 0
        int half = i;
        if (vert) draw::hline(dc, cx - half, cx + half + 1, cy - size / 2 + along, c);
        else draw::vline(dc, cx - size / 2 + along, cy - half, cy + half + 1, c);
    }
}

void paint(Window* w, const ScrollData* d) {
    control::PaintScope p(w);
    HDC dc = p.dc();
    Layout l = layout_of(w, d);
    bool vert = vertical(w);
    draw::fill(dc, control::client_rect(w), colors::kScrollBar);
    draw::frame(dc, control::client_rect(w), colors::kWindowFrame);
    COLORREF arrow = w->enabled() ? colors::kWindowText : colors::kGrayText;
    bool up_pushed = d->pressed == Part::LineUp && d->over_pressed;
    bool down_pushed = d->pressed == Part::LineDown && d->over_pressed;
    Rect up = span(w, 0, l.arrow), down = span(w, l.length - l.arrow, l.length);
    draw_box(dc, up, up_pushed);
    draw_arrow(dc, up, vert, true, up_pushed ? 1 : 0, arrow);
    draw_box(dc, down, down_pushed);
    draw_arrow(dc, down, vert, false, down_pushed ? 1 : 0, arrow);
    if (!l.thumb) return;
    // While the thumb is dragged it is drawn where the pointer holds it.
    int start = thumb_start(l, d, d->pressed == Part::Thumb ? d->track_pos : d->pos);
    Rect thumb = span(w, start, start + l.arrow);
    draw_box(dc, thumb, false);
    if (d->focus_blink.shown()) draw::invert(dc, thumb);
}

LRESULT CALLBACK scrollbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    ScrollData* d = control::data_of<ScrollData>(w);
    if (!d) return 0;
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_PAINT: paint(w, d); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: mouse_down(w, d, lp); return 0;
        case WM_MOUSEMOVE: mouse_move(w, d, lp); return 0;
        case WM_LBUTTONUP: mouse_up(w, d, lp); return 0;
        case WM_TIMER:
            if (wp == kRepeatTimer) repeat(w, d);
            else d->focus_blink.tick(w, wp);
            return 0;
        case WM_CANCELMODE:
            if (d->pressed != Part::None) end_press(w, d);
            return 0;
        case WM_KEYDOWN: key_down(w, d, wp); return 0;
        case WM_KEYUP: key_up(w, d, wp); return 0;
        case WM_ENABLE: control::repaint(w); return 0;
        case WM_SETFOCUS: d->focus_blink.start(w); return 0;
        case WM_KILLFOCUS: d->focus_blink.stop(w); return 0;
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

// The data of a scroll bar control for the SB_CTL calls; nullptr for any other window or bar.
ScrollData* control_data(HWND hwnd, int bar) {
    Window* w = find(hwnd);
    if (bar != SB_CTL || !w || w->proc != scrollbar_proc) return nullptr;
    return control::data_of<ScrollData>(w);
}

int clamp_to_range(const ScrollData* d, int pos) {
    return std::clamp(pos, std::min(d->min, d->max), std::max(d->min, d->max));
}

}  // namespace

void control::register_scrollbar_class() {
    register_system_class(system_class("scrollbar", ClassKind::scrollbar, scrollbar_proc));
}

bool scroll_bar_state(HWND hwnd, ScrollState* state) {
    const ScrollData* d = control_data(hwnd, SB_CTL);
    if (!d || !state) return false;
    *state = {d->min, d->max, d->pos};
    return true;
}

}  // namespace tav::user

using tav::user::find;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    tav::trace::Call t("SetScrollPos");
    t.num(hwnd).num(bar).num(pos).num(redraw);
    auto* d = tav::user::control_data(hwnd, bar);
    if (!d) return t.ret(0);
    int previous = d->pos;
    d->pos = tav::user::clamp_to_range(d, pos);
    if (redraw) tav::user::control::repaint(find(hwnd));
    return t.ret(previous);
}

int GetScrollPos(HWND hwnd, int bar) {
    tav::trace::Call t("GetScrollPos");
    t.num(hwnd).num(bar);
    auto* d = tav::user::control_data(hwnd, bar);
    return t.ret(d ? d->pos : 0);
}

void SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw) {
    tav::trace::Call t("SetScrollRange");
    t.num(hwnd).num(bar).num(min_pos).num(max_pos).num(redraw);
    auto* d = tav::user::control_data(hwnd, bar);
    if (!d) return;
    d->min = min_pos;
    d->max = max_pos;
    d->pos = tav::user::clamp_to_range(d, d->pos);
    if (redraw) tav::user::control::repaint(find(hwnd));
}

void GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos) {
    tav::trace::Call t("GetScrollRange");
    t.num(hwnd).num(bar);
    auto* d = tav::user::control_data(hwnd, bar);
    if (min_pos) *min_pos = d ? d->min : 0;
    if (max_pos) *max_pos = d ? d->max : 0;
    if (min_pos) t.num(*min_pos);
    else t.raw("NULL");
    if (max_pos) t.num(*max_pos);
    else t.raw("NULL");
}
