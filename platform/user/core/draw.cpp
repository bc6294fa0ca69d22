#include "draw.h"

#include "syscolors.h"

namespace tav::user::draw {

void fill(HDC dc, const Rect& r, COLORREF color) {
    if (r.empty()) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
            static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void hline(HDC dc, int x1, int x2, int y, COLORREF color) { fill(dc, {x1, y, x2, y + 1}, color); }

void vline(HDC dc, int x, int y1, int y2, COLORREF color) { fill(dc, {x, y1, x + 1, y2}, color); }

void frame(HDC dc, const Rect& r, COLORREF color) {
    if (r.empty()) return;
    hline(dc, r.left, r.right, r.top, color);
    hline(dc, r.left, r.right, r.bottom - 1, color);
    vline(dc, r.left, r.top, r.bottom, color);
    vline(dc, r.right - 1, r.top, r.bottom, color);
}

void bevel(HDC dc, const Rect& r, int depth, bool pressed) {
    COLORREF light = pressed ? colors::kButtonShadow : colors::kButtonHighlight;
    COLORREF dark = pressed ? colors::kButtonFace : colors::kButtonShadow;
    for (int i = 0; i < depth; ++i) {
        hline(dc, r.left + i, r.right - i - 1, r.top + i, light);
        vline(dc, r.left + i, r.top + i, r.bottom - i - 1, light);
        hline(dc, r.left + i, r.right - i, r.bottom - 1 - i, dark);
        vline(dc, r.right - 1 - i, r.top + i, r.bottom - i, dark);
    }
}

void invert(HDC dc, const Rect& r) {
    if (r.empty()) return;
    // Pen and brush both invert what lies under them, whatever their colour.
    int old_mode = SetROP2(dc, R2_NOT);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    SetROP2(dc, old_mode);
}

namespace {

// A line one pixel long, in the pen's drawing mode: it lands wherever the context draws (the
// screen and a window's own pixels alike).
void invert_pixel(HDC dc, int x, int y) {
    MoveTo(dc, x, y);
    LineTo(dc, x + 1, y);
}

}  // namespace

void focus_rect(HDC dc, const Rect& r) {
    if (r.empty()) return;
    // Each dot inverts the pixel under it, and no pixel is touched twice (a rectangle of one row
    // or one column has one edge there, not two): drawn again, the rectangle is gone.
    const int old_mode = SetROP2(dc, R2_NOT);
    const HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const DWORD old_place = MoveTo(dc, 0, 0);
    const bool one_row = r.height() == 1, one_column = r.width() == 1;
    for (int x = r.left; x < r.right; x += 2) {
        invert_pixel(dc, x, r.top);
        if (!one_row) invert_pixel(dc, x, r.bottom - 1);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert_pixel(dc, r.left, y);
        if (!one_column) invert_pixel(dc, r.right - 1, y);
    }
    MoveTo(dc, static_cast<int16_t>(LOWORD(old_place)), static_cast<int16_t>(HIWORD(old_place)));
    SelectObject(dc, old_pen);
    SetROP2(dc, old_mode);
}

}  // namespace tav::user::draw
