#include "frame.h"

#include "user/core/draw.h"
#include "user/core/focus.h"
#include "gdi/for_user.h"
#include "user/core/metrics.h"
#include "user/core/syscolors.h"
#include "sysmenu.h"

namespace tav::user {
namespace {

// The dialog frame: a black line outside, a band in the caption's colour, a black line inside.
void paint_dialog_frame(HDC dc, const Rect& r, bool active) {
    draw::frame(dc, r, colors::kWindowFrame);
    COLORREF band = active ? colors::kActiveCaption : colors::kInactiveCaption;
    for (int i = 1; i < kDialogFrame - 1; ++i)
        draw::frame(dc, {r.left + i, r.top + i, r.right - i, r.bottom - i}, band);
    int i = kDialogFrame - 1;
    draw::frame(dc, {r.left + i, r.top + i, r.right - i, r.bottom - i}, colors::kWindowFrame);
}

// The system-menu box: a grey square with a bar that stands for the menu, white in a black
// outline, with a black shadow below and to the right.
void paint_system_box(HDC dc, const Rect& box) {
    draw::fill(dc, box, colors::kButtonFace);
    int bar_w = box.width() * 2 / 3;
    int x = box.left + (box.width() - bar_w) / 2;
    int y = box.top + box.height() / 2 - 1;
    const Rect bar{x, y, x + bar_w, y + 3};
    draw::fill(dc, {bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1}, colors::kWindowText);
    draw::fill(dc, bar, colors::kButtonHighlight);
    draw::frame(dc, bar, colors::kWindowText);
    draw::vline(dc, box.right, box.top, box.bottom, colors::kWindowFrame);
}

void paint_caption(HDC dc, const Window* w, const Rect& origin, bool active) {
    Rect bar = caption_bar(w).offset(-origin.left, -origin.top);
    draw::fill(dc, bar, active ? colors::kActiveCaption : colors::kInactiveCaption);
    draw::hline(dc, bar.left, bar.right, bar.bottom, colors::kWindowFrame);
    Rect box = system_menu_box(w);
    if (!box.empty()) {
        paint_system_box(dc, box.offset(-origin.left, -origin.top));
        if (system_box_highlighted(w)) draw::invert(dc, box.offset(-origin.left, -origin.top));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, active ? colors::kCaptionText : colors::kInactiveCaptionText);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int len = static_cast<int>(w->text.size());
    DWORD extent = GetTextExtent(dc, w->text.c_str(), len);
    // The text stands in the middle of the bar right of the system-menu box.
    const int left = box.empty() ? bar.left : box.offset(-origin.left, -origin.top).right + 1;
    int x = left + (bar.right - left - static_cast<int>(LOWORD(extent))) / 2;
    int y = bar.top + (bar.height() - static_cast<int>(HIWORD(extent))) / 2;
    TextOut(dc, x, y, w->text.c_str(), len);
}

}  // namespace

void paint_frame(Window* w) {
    if (!really_visible(w) || w->rect == w->client) return;
    HDC dc = gdi::get_dc(w->handle, true);
    if (!dc) return;
    Rect origin = w->rect;
    Rect whole{0, 0, w->rect.width(), w->rect.height()};
    bool active = top_level_of(w) && top_level_of(w)->handle == active_window();
    int f = frame_thickness(w->style, is_class(w, ClassKind::dialog));
    if (f == kDialogFrame) paint_dialog_frame(dc, whole, active);
    else if (f == kBorder) draw::frame(dc, whole, colors::kWindowFrame);
    if (has_caption(w)) paint_caption(dc, w, origin, active);
    ReleaseDC(w->handle, dc);
}

}  // namespace tav::user
