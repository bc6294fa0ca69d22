// Polygons by scanlines. A pixel (x, y) is inside when its centre (x + 1/2, y + 1/2) is. On
// row y, an edge from (x0, y0) down to (x1, y1) crosses the centre line at
// X = x0 + (y + 1/2 - y0) (x1 - x0) / (y1 - y0), and the first pixel whose centre lies at or
// right of X is the integer ceil((2 X - 1) / 2): the edge's key. The pixels between two keys
// [a, b) form a span; a centre that falls exactly on an edge belongs to the span on its right.
// Keys are exact and step from row to row by integer addition, with no division per row.
// Rows are sampled at half-integers, so no vertex ever lies on a sampled line, and horizontal
// edges never cross one.
//
// A filled and outlined polygon is drawn in bands of rows: each band is filled, and then the
// outline's pixels in that band are drawn while its rows are still in the processor's cache.
// On a large screen this halves the time, as the outline would otherwise fetch, from memory,
// row after row that the fill wrote a moment before. Every pixel still sees the fill before
// the pen, so the picture is the same as drawing the whole fill first.
#include "gdi/polyfill.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi/canvas.h"

namespace tav::gdi {
namespace {

// How many bytes of rows one band spans. A polygon fills about a quarter of them, which then
// stays inside the processor's second-level cache; a small screen is drawn in one band, as
// splitting it would only cost the outline more clipping.
constexpr int64_t kBandBytes = 1024 * 1024;
constexpr int kMinBandRows = 16;

// Streaming pays from half the last-level cache of a common processor on (measured on one with
// 32 MiB: slower for a 1920x1080 screen, faster for 3840x2160); and for spans of this length,
// as the partial lines at their ends are written the ordinary way.
constexpr int64_t kStreamBytes = 16 * 1024 * 1024;
constexpr int kMinStreamPixels = 64;

int64_t floor_div(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// An edge of the outline, from (x0, y0) down to (x1, y1), in screen pixels.
struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
    int dir;                 // +1 where the outline runs downwards, -1 upwards
};

// An edge that crosses the rows being filled, with its key on the current row. Every field
// fits 32 bits: the points are 16-bit values with one origin, so the edge spans at most 65535
// rows and columns, and keys stay within the origin's bound plus that.
struct ActiveEdge {
    int32_t key;     // on the current row
    int32_t rem;     // key * den2 - V, in [0, den2)
    int32_t den2;    // 2 (y1 - y0)
    int32_t step_q;  // the key's growth per row is step_q + step_r / den2
    int32_t step_r;
    int32_t bottom;  // one past the last row crossed
    int32_t dir;

    // V(y) = 2 x0 den + (2y + 1 - 2 y0)(x1 - x0) - den, and key = ceil(V / (2 den)).
    static ActiveEdge start(const Edge& e, int row) {
        const int64_t den = e.y1 - e.y0;
        const int64_t v = 2 * e.x0 * den + (2 * int64_t{row} + 1 - 2 * e.y0) * (e.x1 - e.x0) - den;
        const int64_t key = -floor_div(-v, 2 * den);
        const int64_t growth = 2 * (e.x1 - e.x0);  // of V, per row
        const int64_t q = floor_div(growth, 2 * den);
        return {static_cast<int32_t>(key),
                static_cast<int32_t>(key * 2 * den - v),
                static_cast<int32_t>(2 * den),
                static_cast<int32_t>(q),
                static_cast<int32_t>(growth - q * 2 * den),
                static_cast<int32_t>(e.y1),
                e.dir};
    }
    // Without a branch: whether the remainder borrows changes from row to row and would
    // defeat branch prediction.
    void next_row() {
        rem -= step_r;
        const int32_t borrow = rem >> 31;  // -1 when rem went negative, else 0
        key += step_q - borrow;
        rem += den2 & borrow;
    }
};

// Grows to the largest polygon seen and is reused, so that drawing does not allocate.
struct Scratch {
    std::vector<Edge> edges;
    std::vector<ActiveEdge> active;

    void prepare(int n) {
        const size_t need = static_cast<size_t>(n);
        if (edges.capacity() < need) {
            edges.reserve(need);
            active.reserve(need);
        }
        edges.clear();
        active.clear();
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// The edges that cross a row somewhere, in the order of their first rows.
void collect_edges(const POINT* pts, int n, Point origin, std::vector<Edge>* edges) {
    for (int i = 0; i < n; ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[i + 1 < n ? i + 1 : 0];
        if (a.y == b.y) continue;
        const int64_t ax = int64_t{a.x} + origin.x, ay = int64_t{a.y} + origin.y;
        const int64_t bx = int64_t{b.x} + origin.x, by = int64_t{b.y} + origin.y;
        if (ay < by) {
            edges->push_back({ax, ay, bx, by, +1});
        } else {
            edges->push_back({bx, by, ax, ay, -1});
        }
    }
    std::sort(edges->begin(), edges->end(),
              [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
}

// Crossings swap places only where edges cross, so from one row to the next an insertion sort
// has next to nothing to do.
void sort_by_key(ActiveEdge* a, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        if (a[i - 1].key <= a[i].key) continue;
        const ActiveEdge item = a[i];
        size_t j = i;
        for (; j > 0 && a[j - 1].key > item.key; --j) a[j] = a[j - 1];
        a[j] = item;
    }
}

// Hands each span [a, b) of one row to `emit`, as the two edges whose keys bound it, in order.
template <class Emit>
void for_each_span(const ActiveEdge* c, size_t n, int fill_mode, Emit&& emit) {
    if (fill_mode == WINDING) {
        int winding = 0;
        size_t start = 0;
        for (size_t i = 0; i < n; ++i) {
            const int before = winding;
            winding += c[i].dir;
            if (before == 0) start = i;
            if (winding == 0 && before != 0) emit(c[start], c[i]);
        }
        return;
    }
    for (size_t i = 0; i + 1 < n; i += 2) emit(c[i], c[i + 1]);
}

// How far from its key an edge's outline pixels may lie on a row that the edge crosses. On row
// y the key is where the edge crosses y + 1/2, give or take half a pixel, and the outline's
// pixels lie where it runs from y - 1/2 to y + 1/2 (its run per row, at most |step_q| + 1),
// give or take a pixel for the line's rounding: |step_q| + 3 holds them, and one more is
// kept for safety.
int32_t outline_reach(const ActiveEdge& e) { return std::abs(e.step_q) + 4; }

// The interior, row after row, in as many calls as there are bands. The edge table changes
// only on the rows where an edge begins or ends (its events); on the rows between, the keys
// only step and are kept in order.
class ScanFill {
public:
    ScanFill(Scratch& s, const Rect& bounds, int fill_mode, const Rop& rop, bool stream)
        : edges_(s.edges),
          active_(s.active),
          bounds_(bounds),
          mode_(fill_mode),
          rop_(rop),
          stream_(stream) {
        row_ = edges_.empty() ? bounds.bottom
                              : std::max(static_cast<int>(edges_.front().y0), bounds.top);
        next_event_ = row_;
    }

    // Fills rows up to, not including, `until`.
    void fill_rows(Canvas& canvas, int until) {
        const bool plain = canvas.plain_fill(rop_);
        each_row(until, [&] {
            if (plain) {
                fill_plain_row(canvas);
            } else {
                fill_row(canvas);
            }
        });
    }

    // Hands every row's spans up to `until` to `sink`, and records in `inner` each span less
    // the columns that an outline pixel of an edge crossing the row may take.
    void scan_rows(int until, SpanSink& sink, PolygonSpans* inner) {
        int32_t spans[2 * PolygonSpans::kMostSpans];
        each_row(until, [&] {
            const int32_t reach = reach_;
            int count = 0;
            for_each_span(active_.data(), active_.size(), mode_,
                          [&](const ActiveEdge& ea, const ActiveEdge& eb) {
                              const int a = column(ea.key), b = column(eb.key);
                              // Never full for the points that the caller may pass.
                              if (a >= b || count == PolygonSpans::kMostSpans) return;
                              spans[2 * count] = a;
                              spans[2 * count + 1] = b;
                              ++count;
                              if (a + reach < b - reach) inner->add(row_, a + reach, b - reach);
                          });
            sink.row(row_, spans, count);
        });
    }

private:
    // Calls `row` for every row up to `until` that an edge crosses, with the keys of row_.
    template <class Row>
    void each_row(int until, Row&& row) {
        until = std::min(until, bounds_.bottom);
        while (row_ < until) {
            if (row_ >= next_event_) update_edges();
            if (active_.empty()) {
                if (next_ == edges_.size()) {
                    row_ = bounds_.bottom;
                    break;
                }
                row_ = std::min(until, next_event_);  // nothing lies between here and there
                continue;
            }
            row();
            ++row_;
            step_edges();
        }
    }

    // Drops the edges that end above this row and takes in those that begin on it (or above
    // it, for the first row of a clipped polygon); then finds the next row where that happens.
    void update_edges() {
        std::erase_if(active_, [this](const ActiveEdge& e) { return e.bottom <= row_; });
        for (; next_ < edges_.size() && edges_[next_].y0 <= row_; ++next_) {
            if (edges_[next_].y1 > row_) active_.push_back(ActiveEdge::start(edges_[next_], row_));
        }
        sort_by_key(active_.data(), active_.size());
        reach_ = 0;
        for (const ActiveEdge& e : active_) reach_ = std::max(reach_, outline_reach(e));
        int64_t next = next_ < edges_.size() ? edges_[next_].y0 : INT_MAX;
        for (const ActiveEdge& e : active_) next = std::min<int64_t>(next, e.bottom);
        next_event_ = static_cast<int>(std::min<int64_t>(next, INT_MAX));
    }

    // Moves every key on to the next row, and restores their order where edges crossed.
    void step_edges() {
        ActiveEdge* const a = active_.data();
        const size_t n = active_.size();
        a[0].next_row();
        bool in_order = true;
        for (size_t i = 1; i < n; ++i) {
            a[i].next_row();
            in_order &= a[i - 1].key <= a[i].key;
        }
        if (!in_order) sort_by_key(a, n);
    }

    int column(int32_t key) const { return std::clamp<int>(key, bounds_.left, bounds_.right); }

    // One clip rectangle and a constant colour: straight into the row. On a large screen the
    // middle of a long span is streamed past the cache, away from where the outline will be
    // drawn over its ends while they are still in the cache.
    void fill_plain_row(Canvas& canvas) {
        uint32_t* const pixels = canvas.row_pixels(row_);
        const uint32_t colour = rop_.xor_bits;
        int lo = INT_MAX, hi = INT_MIN;
        for_each_span(active_.data(), active_.size(), mode_,
                      [&](const ActiveEdge& ea, const ActiveEdge& eb) {
                          const int a = column(ea.key), b = column(eb.key);
                          if (a >= b) return;
                          const int sa = std::max(a, ea.key + outline_reach(ea));
                          const int sb = std::min(b, eb.key - outline_reach(eb));
                          if (stream_ && sb - sa >= kMinStreamPixels) {
                              fill_pixels(pixels + a, static_cast<size_t>(sa - a), colour);
                              stream_pixels(pixels + sa, static_cast<size_t>(sb - sa), colour);
                              fill_pixels(pixels + sb, static_cast<size_t>(b - sb), colour);
                          } else {
                              fill_pixels(pixels + a, static_cast<size_t>(b - a), colour);
                          }
                          lo = std::min(lo, a);
                          hi = std::max(hi, b);
                      });
        canvas.mark_row_written(row_, lo, hi);
    }

    void fill_row(Canvas& canvas) {
        for_each_span(active_.data(), active_.size(), mode_,
                      [&](const ActiveEdge& a, const ActiveEdge& b) {
                          canvas.span(row_, column(a.key), column(b.key), rop_);
                      });
    }

    const std::vector<Edge>& edges_;
    std::vector<ActiveEdge>& active_;
    const Rect bounds_;
    const int mode_;
    const Rop rop_;
    const bool stream_;  // whether long spans bypass the cache
    size_t next_ = 0;    // the first edge not yet taken in
    int row_;            // the next row to fill
    int next_event_;     // the next row on which the edge table changes
    int32_t reach_ = 0;  // the largest outline_reach of the active edges
};

}  // namespace

bool streams_polygon(int64_t reach_bytes) { return reach_bytes >= kStreamBytes; }

int band_rows(const Rect& bounds) {
    const int64_t row_bytes = int64_t{std::max(bounds.width(), 1)} * 4;
    return static_cast<int>(std::clamp<int64_t>(kBandBytes / row_bytes, kMinBandRows, INT_MAX));
}

void outline_rows(Canvas& canvas, const POINT* pts, int n, Point o, const LinePaint& paint,
                  bool all_same, int top, int bottom) {
    if (all_same) {
        const int64_t x = pts[0].x + o.x, y = pts[0].y + o.y;
        canvas.line_in_rows(x, y, x, y, true, paint, 0, top, bottom);
        return;
    }
    int64_t phase = 0;
    for (int i = 0; i < n; ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[i + 1 < n ? i + 1 : 0];
        const int y0 = a.y + o.y, y1 = b.y + o.y;
        if (std::max(y0, y1) >= top && std::min(y0, y1) < bottom) {
            canvas.line_in_rows(a.x + o.x, y0, b.x + o.x, y1, false, paint, phase, top, bottom);
        }
        phase += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
}

bool all_points_same(const POINT* pts, int n) {
    for (int i = 1; i < n; ++i) {
        if (pts[i].x != pts[0].x || pts[i].y != pts[0].y) return false;
    }
    return true;
}

void PolygonSpans::reserve_rows(int rows) {
    const size_t n = static_cast<size_t>(std::max(rows, 0));
    if (counts_.size() < n) {
        counts_.resize(n);
        xs_.resize(n * 2 * kMostSpans);
    }
}

void PolygonSpans::start(int top, int bottom) {
    reserve_rows(bottom);
    top_ = std::max(top, 0);
    bottom_ = std::max(bottom, top_);
    std::fill(counts_.begin() + top_, counts_.begin() + bottom_, uint8_t{0});
}

void scan_polygon_spans(const POINT* pts, int n, Point origin, int fill_mode, const Rect& bounds,
                        int band, SpanSink& sink, PolygonSpans* inner) {
    inner->start(bounds.top, bounds.bottom);
    Scratch& s = scratch();
    s.prepare(n);
    collect_edges(pts, n, origin, &s.edges);
    ScanFill scan(s, bounds, fill_mode, Rop{}, false);
    for (int top = bounds.top; top < bounds.bottom;) {
        const int bottom = top + std::min(band, bounds.bottom - top);
        scan.scan_rows(bottom, sink, inner);
        sink.band(top, bottom);
        top = bottom;
    }
    // A vertex's row holds the ends of edges that do not cross it, and a horizontal edge.
    for (int i = 0; i < n; ++i) inner->clear_row(pts[i].y + origin.y);
}

void draw_polygon(Canvas& canvas, const POINT* pts, int n, Point origin, int fill_mode,
                  const Rop* fill, const LinePaint* pen) {
    if (canvas.empty() || n < 1) return;
    const Rect& b = canvas.bounds();
    const bool all_same = all_points_same(pts, n);
    const bool fills = fill && !fill->nop() && n >= 3 && !all_same;
    if (!fills) {
        if (pen) outline_rows(canvas, pts, n, origin, *pen, all_same, b.top, b.bottom);
        return;
    }
    Scratch& s = scratch();
    s.prepare(n);
    collect_edges(pts, n, origin, &s.edges);
    const bool stream = streams_polygon(int64_t{b.width()} * b.height() * 4);
    ScanFill scan(s, b, fill_mode, *fill, stream);
    const int band = pen ? band_rows(b) : b.height();
    for (int top = b.top; top < b.bottom;) {
        const int bottom = top + std::min(band, b.bottom - top);
        scan.fill_rows(canvas, bottom);
        if (pen) outline_rows(canvas, pts, n, origin, *pen, all_same, top, bottom);
        top = bottom;
    }
    if (stream) stream_fence();
}

}  // namespace tav::gdi
