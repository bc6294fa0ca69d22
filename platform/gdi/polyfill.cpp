// Polygon interiors by scanlines. A pixel (x, y) is inside when its centre (x + 1/2, y + 1/2)
// is. On row y, an edge from (x0, y0) down to (x1, y1) crosses the centre line at
// X = x0 + (y + 1/2 - y0) (x1 - x0) / (y1 - y0), and the first pixel whose centre lies at or
// right of X is the integer ceil((2 X - 1) / 2): the edge's key. The pixels between two keys
// [a, b) form a span; a centre that falls exactly on an edge belongs to the span on its right.
// Keys are exact and step from row to row by integer addition, with no division per row.
// Rows are sampled at half-integers, so no vertex ever lies on a sampled line, and horizontal
// edges never cross one.
#include <algorithm>
#include <climits>
#include <vector>

#include "gdi/raster.h"

namespace tav::gdi {
namespace {

int64_t floor_div(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
    int dir;                 // +1 where the outline runs downwards, -1 upwards
    int64_t key = 0;         // on the current row
    int64_t rem = 0;         // key * den2 - V, in [0, den2)
    int64_t den2 = 0;        // 2 (y1 - y0)
    int64_t step_q = 0, step_r = 0;

    int top() const { return static_cast<int>(y0); }     // first row crossed
    int bottom() const { return static_cast<int>(y1); }  // one past the last

    // V(y) = 2 x0 den + (2y + 1 - 2 y0)(x1 - x0) - den, and key = ceil(V / (2 den)).
    void start_at(int row) {
        const int64_t den = y1 - y0;
        den2 = 2 * den;
        const int64_t v = 2 * x0 * den + (2 * int64_t{row} + 1 - 2 * y0) * (x1 - x0) - den;
        key = -floor_div(-v, den2);
        rem = key * den2 - v;
        const int64_t b = 2 * (x1 - x0);  // V's growth per row
        step_q = floor_div(b, den2);
        step_r = b - step_q * den2;
    }
    void next_row() {
        key += step_q;
        rem -= step_r;
        if (rem < 0) {
            ++key;
            rem += den2;
        }
    }
};

// Grows to the largest polygon seen and is reused, so that drawing does not allocate. The
// active edges are kept in key order from row to row; as crossings swap places only where
// edges cross, an insertion sort has next to nothing to do.
struct Scratch {
    std::vector<Edge> edges;
    std::vector<Edge> active;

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
}

void sort_by_key(std::vector<Edge>& a) {
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i - 1].key <= a[i].key) continue;
        const Edge item = a[i];
        size_t j = i;
        for (; j > 0 && a[j - 1].key > item.key; --j) a[j] = a[j - 1];
        a[j] = item;
    }
}

void fill_row(Canvas& canvas, int row, const std::vector<Edge>& c, int fill_mode,
              const Rop& rop) {
    const Rect& b = canvas.bounds();
    auto column = [&b](int64_t key) {
        return static_cast<int>(std::clamp<int64_t>(key, b.left, b.right));
    };
    if (fill_mode == WINDING) {
        int winding = 0;
        int64_t start = 0;
        for (const Edge& x : c) {
            const int before = winding;
            winding += x.dir;
            if (before == 0) start = x.key;
            if (winding == 0 && before != 0) canvas.span(row, column(start), column(x.key), rop);
        }
        return;
    }
    for (size_t i = 0; i + 1 < c.size(); i += 2) {
        canvas.span(row, column(c[i].key), column(c[i + 1].key), rop);
    }
}

// Moves the active edges on to `row`: drops those that end above it, steps the others.
void advance(std::vector<Edge>& active, int row) {
    size_t kept = 0;
    for (Edge& e : active) {
        if (e.bottom() <= row) continue;
        e.next_row();
        active[kept++] = e;
    }
    active.resize(kept);
    sort_by_key(active);
}

}  // namespace

void fill_polygon(Canvas& canvas, const POINT* pts, int n, Point origin, int fill_mode,
                  const Rop& rop) {
    if (canvas.empty() || rop.nop() || n < 3) return;
    Scratch& s = scratch();
    s.prepare(n);
    collect_edges(pts, n, origin, &s.edges);
    if (s.edges.empty()) return;
    std::sort(s.edges.begin(), s.edges.end(),
              [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    int row = std::max(s.edges.front().top(), canvas.bounds().top);
    const int end = canvas.bounds().bottom;
    size_t next = 0;
    while (row < end) {
        bool added = false;
        for (; next < s.edges.size() && s.edges[next].top() <= row; ++next) {
            Edge& e = s.edges[next];
            if (e.bottom() <= row) continue;
            e.start_at(row);
            s.active.push_back(e);
            added = true;
        }
        if (added) sort_by_key(s.active);
        if (s.active.empty()) {
            if (next == s.edges.size()) break;
            row = s.edges[next].top();  // nothing between here and the next edge's first row
            continue;
        }
        fill_row(canvas, row, s.active, fill_mode, rop);
        ++row;
        advance(s.active, row);
    }
}

}  // namespace tav::gdi
