// Polygon interiors by scanlines. A pixel (x, y) is inside when its centre (x + 1/2, y + 1/2)
// is. On row y, an edge from (x0, y0) down to (x1, y1) crosses the centre line at
// X = x0 + (y + 1/2 - y0) (x1 - x0) / (y1 - y0), and the first pixel whose centre lies at or
// right of X is the integer ceil((2 X - 1) / 2): the edge's key. The pixels between two keys
// [a, b) form a span; a centre that falls exactly on an edge belongs to the span on its right.
// Keys are exact and step from row to row by integer addition, with no division per row.
// Rows are sampled at half-integers, so no vertex ever lies on a sampled line, and horizontal
// edges never cross one.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gdi/raster.h"

namespace tav::gdi {
namespace {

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

// Grows to the largest polygon seen and is reused, so that drawing does not allocate. The
// active edges are kept in key order from row to row; as crossings swap places only where
// edges cross, an insertion sort has next to nothing to do.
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

void sort_by_key(std::vector<ActiveEdge>& a) {
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i - 1].key <= a[i].key) continue;
        const ActiveEdge item = a[i];
        size_t j = i;
        for (; j > 0 && a[j - 1].key > item.key; --j) a[j] = a[j - 1];
        a[j] = item;
    }
}

void fill_row(Canvas& canvas, int row, const std::vector<ActiveEdge>& c, int fill_mode,
              const Rop& rop) {
    const Rect& b = canvas.bounds();
    auto column = [&b](int64_t key) {
        return static_cast<int>(std::clamp<int64_t>(key, b.left, b.right));
    };
    if (fill_mode == WINDING) {
        int winding = 0;
        int64_t start = 0;
        for (const ActiveEdge& x : c) {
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
void advance(std::vector<ActiveEdge>& active, int row) {
    size_t kept = 0;
    for (size_t i = 0; i < active.size(); ++i) {
        if (active[i].bottom <= row) continue;
        active[i].next_row();
        if (kept != i) active[kept] = active[i];
        ++kept;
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

    int row = std::max(static_cast<int>(s.edges.front().y0), canvas.bounds().top);
    const int end = canvas.bounds().bottom;
    size_t next = 0;
    while (row < end) {
        bool added = false;
        for (; next < s.edges.size() && s.edges[next].y0 <= row; ++next) {
            const Edge& e = s.edges[next];
            if (e.y1 <= row) continue;
            s.active.push_back(ActiveEdge::start(e, row));
            added = true;
        }
        if (added) sort_by_key(s.active);
        if (s.active.empty()) {
            if (next == s.edges.size()) break;
            // Nothing lies between here and the next edge's first row.
            row = static_cast<int>(s.edges[next].y0);
            continue;
        }
        fill_row(canvas, row, s.active, fill_mode, rop);
        ++row;
        advance(s.active, row);
        // Where the edges will cross the row after this one, give or take a few pixels.
        for (const ActiveEdge& e : s.active) canvas.prefetch(e.key, row + 1);
    }
}

}  // namespace tav::gdi
