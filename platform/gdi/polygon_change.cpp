// The change from one polygon to the next, for a fill F and an outline O drawn over it. Once
// the last polygon was drawn, its F_old - O_old held the fill colour. The new picture has the
// fill colour on F_new - O_new and the pen's on O_new, and is reached by writing the fill colour
// on F_new less a part of F_old - O_old that is known row by row without drawing anything:
// each old span less the reach of the outline at its ends (on a row that the edges cross, their
// outline pixels lie near their crossings, which are the spans' ends), and nothing on the rows
// of the old vertices, which hold the ends of edges that do not cross them. Then the new outline
// is drawn over it. Everything else already holds what drawing the whole polygon would leave.
#include "gdi/polygon_change.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <utility>

#include "gdi/fill.h"
#include "gdi/polyfill.h"

namespace tav::gdi {
namespace {

// A polygon is drawn as a change only when each of its points lies this close to the same
// point of the polygon before, as in the saver's runs; the change from an unrelated polygon
// would cost more than drawing it whole.
constexpr int kMostMove = 8;
// No row of such a polygon has more spans than PolygonSpans holds.
constexpr int kMostPoints = 2 * PolygonSpans::kMostSpans;

// What the last polygon drawn through draw_polygon_change left on the screen.
struct LastPolygon {
    bool valid = false;
    bool pending = false;  // drawn, not yet noted
    uint64_t changes = 0;  // Framebuffer::changes() once it was noted
    Rect clip;
    uint32_t fill = 0;
    bool outlined = false;
    uint32_t pen = 0;
    PolygonSpans filled;  // the part of its fill that no outline pixel took
    int n = 0;            // the points of the last polygon that came here, recorded or not
    POINT pts[kMostPoints];
    Point origin;
};

LastPolygon& last() {
    static LastPolygon p;
    return p;
}

// The part of the next polygon's spans that its outline leaves alone.
PolygonSpans& next_filled() {
    static PolygonSpans s;
    return s;
}

// Writes `colour` on row y's new spans less the old ones.
void fill_row_change(Canvas& canvas, int y, const int32_t* ns, int cn, const PolygonSpans& before,
                     uint32_t colour) {
    const int co = before.count(y);
    const int32_t* os = before.row(y);
    uint32_t* const pixels = canvas.row_pixels(y);
    const int shift = canvas.dirty_tile_shift();
    int lo = INT_MAX, hi = INT_MIN;
    uint64_t tiles = 0;  // of the dirty area, so that it takes in the changed pieces only
    int k = 0;
    for (int i = 0; i < cn; ++i) {
        int a = ns[2 * i];
        const int b = ns[2 * i + 1];
        // The old spans are in order: skip those that end before a, cut at those that overlap.
        while (k < co && os[2 * k + 1] <= a) ++k;
        for (int j = k; a < b; ++j) {
            const int oa = j < co ? std::min(os[2 * j], b) : b;
            if (a < oa) {
                const size_t length = static_cast<size_t>(oa - a);
                if (length <= 16) {
                    fill_few_pixels(pixels + a, length, colour);
                } else {
                    fill_pixels(pixels + a, length, colour);
                }
                lo = std::min(lo, a);
                hi = oa;  // the pieces come from left to right
                tiles |= DirtyArea::tile_bits(a >> shift, (oa - 1) >> shift);
            }
            if (j >= co) break;
            a = std::max(a, os[2 * j + 1]);
        }
    }
    if (lo < hi) canvas.mark_row_tiles_written(y, tiles, lo, hi);
}

// Draws the change row by row as the new polygon's spans come, and its outline band by band,
// so that the outline finds its rows in the cache.
class ChangeDrawer final : public SpanSink {
public:
    ChangeDrawer(Canvas& canvas, const PolygonSpans& before, uint32_t colour, const POINT* pts,
                 int n, Point origin, const LinePaint* pen)
        : canvas_(canvas),
          before_(before),
          colour_(colour),
          pts_(pts),
          n_(n),
          origin_(origin),
          pen_(pen) {}

    void row(int y, const int32_t* spans, int count) override {
        fill_row_change(canvas_, y, spans, count, before_, colour_);
    }
    void band(int top, int bottom) override {
        if (pen_) outline_rows(canvas_, pts_, n_, origin_, *pen_, false, top, bottom);
    }

private:
    Canvas& canvas_;
    const PolygonSpans& before_;
    const uint32_t colour_;
    const POINT* const pts_;
    const int n_;
    const Point origin_;
    const LinePaint* const pen_;
};

// Only records the spans, for a polygon that is drawn whole.
class NoDrawing final : public SpanSink {
public:
    void row(int, const int32_t*, int) override {}
    void band(int, int) override {}
};

// Whether the polygon's points lie close to those of the last one, which become these.
bool close_to_last(LastPolygon& p, const POINT* pts, int n, Point origin) {
    bool close = p.n == n && p.origin.x == origin.x && p.origin.y == origin.y;
    for (int i = 0; close && i < n; ++i) {
        close = std::abs(pts[i].x - p.pts[i].x) <= kMostMove &&
                std::abs(pts[i].y - p.pts[i].y) <= kMostMove;
    }
    p.n = n;
    std::copy(pts, pts + n, p.pts);
    p.origin = origin;
    return close;
}

bool same_paint(const LastPolygon& p, const Rect& clip, const Rop& fill, const LinePaint* pen) {
    return p.valid && p.changes == Framebuffer::changes() && p.clip == clip &&
           p.fill == fill.xor_bits && p.outlined == (pen != nullptr) &&
           (!pen || p.pen == pen->on.xor_bits);
}

}  // namespace

bool draw_polygon_change(Canvas& canvas, const Rect& clip, const POINT* pts, int n, Point origin,
                         int fill_mode, const Rop& fill, const LinePaint* pen) {
    LastPolygon& old = last();
    // Under WINDING an edge may cross the inside of a span, its outline with it.
    if (n < 3 || fill_mode != ALTERNATE || canvas.empty() || !canvas.plain_fill(fill) ||
        n > kMostPoints || (pen && (pen->dotted || !pen->on.constant()))) {
        return false;
    }
    const Rect& b = canvas.bounds();
    PolygonSpans& filled = next_filled();
    // The spans' storage takes every row of the clip with the first polygon, which is drawn
    // whole: the later ones, drawn as changes wherever they move in it, then allocate nothing.
    // Both at once, as the last polygon's and the next one's trade places every time.
    const int rows = std::max(clip.bottom, b.bottom);
    for (PolygonSpans* s : {&filled, &old.filled}) s->reserve_rows(rows);
    if (all_points_same(pts, n) || !close_to_last(old, pts, n, origin)) return false;
    if (same_paint(old, clip, fill, pen)) {
        ChangeDrawer drawer(canvas, old.filled, fill.xor_bits, pts, n, origin, pen);
        scan_polygon_spans(pts, n, origin, fill_mode, b, pen ? band_rows(b) : b.height(), drawer,
                           &filled);
    } else {
        NoDrawing none;
        scan_polygon_spans(pts, n, origin, fill_mode, b, b.height(), none, &filled);
        draw_polygon(canvas, pts, n, origin, fill_mode, &fill, pen);
    }
    std::swap(old.filled, filled);
    old.clip = clip;
    old.fill = fill.xor_bits;
    old.outlined = pen != nullptr;
    old.pen = pen ? pen->on.xor_bits : 0;
    old.pending = true;
    return true;
}

void note_polygon_drawn(bool by_change) {
    LastPolygon& p = last();
    p.valid = by_change && p.pending;
    p.pending = false;
    p.changes = Framebuffer::changes();
}

}  // namespace tav::gdi
