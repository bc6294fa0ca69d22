// The drawing calls: Rectangle, Polygon, lines, pixels and FillRect. Each turns its logical
// coordinates into screen pixels through the context's origin and draws through a Canvas over
// the context's clip list. Every pen is drawn 1 pixel wide, whatever width it was created with.
#include <algorithm>
#include <string>

#include "base/trace.h"
#include "gdi/dc.h"
#include "gdi/framebuffer.h"
#include "gdi/objects.h"
#include "gdi/canvas.h"
#include "gdi/polyfill.h"
#include "gdi/polygon_change.h"

namespace tav::gdi {
namespace {

constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

// How the context's pen draws; false when it draws nothing (the null pen).
bool pen_paint(const DeviceContext& dc, LinePaint* paint) {
    const Pen* pen = find_pen(dc.pen);
    if (!pen || pen->style == PenStyle::Null) return false;
    paint->on = make_rop(dc.rop2, pen->pixel);
    paint->dotted = pen->style == PenStyle::Dot;
    paint->gaps_drawn = dc.bk_mode == OPAQUE;
    paint->gap = make_rop(dc.rop2, pixel_from_colorref(dc.bk_color));
    return true;
}

// How the context's brush fills; false when it fills nothing (the null brush).
bool brush_rop(const DeviceContext& dc, Rop* rop) {
    const Brush* brush = find_brush(dc.brush);
    if (!brush || brush->hollow) return false;
    *rop = make_rop(dc.rop2, brush->pixel);
    return true;
}

// The border pixels of [l, r) x [t, b), each once. A dotted pen alternates along the border.
void paint_border(Canvas& canvas, const Rect& r, const LinePaint& paint) {
    auto dot = [&](int x, int y) {
        const bool on = ((x - r.left + y - r.top) & 1) == 0;
        if (on || paint.gaps_drawn) canvas.pixel(x, y, on ? paint.on : paint.gap);
    };
    const Rect& visible = canvas.bounds();
    auto row = [&](int y, int x0, int x1) {
        if (!paint.dotted) return canvas.span(y, x0, x1, paint.on);
        const int end = std::min(x1, visible.right);
        for (int x = std::max(x0, visible.left); x < end; ++x) dot(x, y);
    };
    row(r.top, r.left, r.right);
    if (r.bottom - 1 > r.top) row(r.bottom - 1, r.left, r.right);
    const int first = std::max(r.top + 1, visible.top);
    const int last = std::min(r.bottom - 1, visible.bottom);
    for (int y = first; y < last; ++y) {
        row(y, r.left, r.left + 1);
        if (r.right - 1 > r.left) row(y, r.right - 1, r.right);
    }
}

Rect screen_rect(const DeviceContext& dc, int l, int t, int r, int b) {
    l = coord16(l) + dc.origin.x;
    r = coord16(r) + dc.origin.x;
    t = coord16(t) + dc.origin.y;
    b = coord16(b) + dc.origin.y;
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

Rect point_bounds(const POINT* pts, int n, Point origin) {
    int min_x = pts[0].x, max_x = pts[0].x, min_y = pts[0].y, max_y = pts[0].y;
    for (int i = 1; i < n; ++i) {
        min_x = std::min<int>(min_x, pts[i].x);
        max_x = std::max<int>(max_x, pts[i].x);
        min_y = std::min<int>(min_y, pts[i].y);
        max_y = std::max<int>(max_y, pts[i].y);
    }
    return Rect{min_x, min_y, max_x + 1, max_y + 1}.offset(origin.x, origin.y);
}

void draw_rectangle(Framebuffer& fb, const DeviceContext& dc, const Rect& r) {
    if (r.empty()) return;
    Canvas canvas(fb, dc.clip, r);
    LinePaint paint;
    const bool outlined = pen_paint(dc, &paint);
    Rop fill;
    if (brush_rop(dc, &fill)) {
        const Rect inside = outlined ? Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                     : Rect{r.left, r.top, r.right - 1, r.bottom - 1};
        const Rect rows = intersect(inside, canvas.bounds());
        for (int y = rows.top; y < rows.bottom; ++y) {
            canvas.span(y, inside.left, inside.right, fill);
        }
    }
    if (outlined) paint_border(canvas, r, paint);
}

// A polygon filled in one colour through a clip of one rectangle is drawn as its change from
// the one before, when that is still on the screen as drawn.
void draw_polygon_on(Framebuffer& fb, const DeviceContext& dc, const POINT* pts, int n) {
    bool by_change = false;
    {
        Canvas canvas(fb, dc.clip, point_bounds(pts, n, dc.origin));
        if (canvas.empty()) return note_polygon_drawn(false);
        Rop fill;
        LinePaint paint;
        const bool fills = brush_rop(dc, &fill);
        const bool outlines = pen_paint(dc, &paint);
        const LinePaint* pen = outlines ? &paint : nullptr;
        by_change = fills && dc.clip.count == 1 &&
                    draw_polygon_change(canvas, intersect(dc.clip.rects[0], fb.bounds()), pts, n,
                                        dc.origin, dc.fill_mode, fill, pen);
        if (!by_change) {
            draw_polygon(canvas, pts, n, dc.origin, dc.fill_mode, fills ? &fill : nullptr, pen);
        }
    }
    note_polygon_drawn(by_change);
}

std::string rect_text(const RECT* r) {
    if (!r) return "NULL";
    return "{" + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
           std::to_string(r->right) + "," + std::to_string(r->bottom) + "}";
}

}  // namespace
}  // namespace tav::gdi

using namespace tav::gdi;
using tav::Point;
using tav::Rect;

// The outline runs along the border of [left, right) x [top, bottom) and the brush fills what
// lies inside it. With the null pen the filled area is one pixel narrower and lower instead:
// [left, right - 1) x [top, bottom - 1), as Windows documents.
BOOL Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
    tav::trace::Call t("Rectangle");
    t.num(hdc).num(nLeftRect).num(nTopRect).num(nRightRect).num(nBottomRect);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(BOOL{FALSE});
    draw_through(*dc, [&](Framebuffer& fb, const DeviceContext& d) {
        draw_rectangle(fb, d, screen_rect(d, nLeftRect, nTopRect, nRightRect, nBottomRect));
    });
    return t.ret(BOOL{TRUE});
}

// The brush fills the interior first; then the pen draws every edge over it.
BOOL Polygon(HDC hdc, const POINT* lpPoints, int nCount) {
    tav::trace::Call t("Polygon");
    t.num(hdc).points(lpPoints, nCount).num(nCount);
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !lpPoints || nCount < 2) return t.ret(BOOL{FALSE});
    draw_through(*dc, [&](Framebuffer& fb, const DeviceContext& d) {
        draw_polygon_on(fb, d, lpPoints, nCount);
    });
    return t.ret(BOOL{TRUE});
}

// Draws from the current position up to, but not including, the given point, which becomes
// the current position.
BOOL LineTo(HDC hdc, int x, int y) {
    tav::trace::Call t("LineTo");
    t.num(hdc).num(x).num(y);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(BOOL{FALSE});
    const POINT from = dc->position;
    const POINT to{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    dc->position = to;
    LinePaint paint;
    if (!pen_paint(*dc, &paint)) return t.ret(BOOL{TRUE});
    draw_through(*dc, [&](Framebuffer& fb, const DeviceContext& d) {
        const Point o = d.origin;
        const Rect area = Rect{std::min(from.x, to.x), std::min(from.y, to.y),
                               std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1}
                              .offset(o.x, o.y);
        Canvas canvas(fb, d.clip, area);
        canvas.line(from.x + o.x, from.y + o.y, to.x + o.x, to.y + o.y, false, paint, 0);
    });
    return t.ret(BOOL{TRUE});
}

// Sets one pixel regardless of the drawing mode; answers the colour set, or -1 when the point
// lies outside what the context may draw.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF crColor) {
    tav::trace::Call t("SetPixel");
    t.num(hdc).num(x).num(y).num(crColor);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(kInvalidColor);
    const uint32_t pixel = pixel_from_colorref(crColor);
    // The answer is the screen's: the window's own pixels may take a point beyond its edge.
    auto set = [&](Framebuffer& fb, const DeviceContext& d) {
        const int sx = coord16(x) + d.origin.x, sy = coord16(y) + d.origin.y;
        Canvas canvas(fb, d.clip, {sx, sy, sx + 1, sy + 1});
        if (!canvas.visible(sx, sy)) return false;
        canvas.pixel(sx, sy, copy_rop(pixel));
        return true;
    };
    const bool on_screen = set(screen(), *dc);
    draw_own(*dc, set);
    if (!on_screen) return t.ret(kInvalidColor);
    return t.ret(colorref_from_pixel(pixel));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    tav::trace::Call t("GetPixel");
    t.num(hdc).num(x).num(y);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(kInvalidColor);
    const int sx = coord16(x) + dc->origin.x, sy = coord16(y) + dc->origin.y;
    const Canvas canvas(screen(), dc->clip, {sx, sy, sx + 1, sy + 1});
    if (!canvas.visible(sx, sy)) return t.ret(kInvalidColor);
    return t.ret(colorref_from_pixel(screen().at(sx, sy)));
}

// Fills [left, right) x [top, bottom) with the brush, whatever the drawing mode; an inverted
// rectangle fills nothing.
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    tav::trace::Call t("FillRect");
    t.num(hDC).raw(rect_text(lprc)).num(hbr);
    DeviceContext* dc = find_dc(hDC);
    const Brush* brush = find_brush(hbr);
    if (!dc || !lprc || !brush) return t.ret(0);
    const Rect logical{lprc->left, lprc->top, lprc->right, lprc->bottom};
    if (logical.empty() || brush->hollow) return t.ret(1);
    const Rop rop = copy_rop(brush->pixel);
    draw_through(*dc, [&](Framebuffer& fb, const DeviceContext& d) {
        const Rect r = logical.offset(d.origin.x, d.origin.y);
        Canvas canvas(fb, d.clip, r);
        for (int y = canvas.bounds().top; y < canvas.bounds().bottom; ++y) {
            canvas.span(y, r.left, r.right, rop);
        }
    });
    return t.ret(1);
}
