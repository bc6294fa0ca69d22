// Polygons: the scanline fill at pixel centres and the closed outline, drawn band by band.
#pragma once

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "gdi/canvas.h"
#include "winapi.h"

namespace tav::gdi {

// Draws a polygon whose points are moved by `origin` onto the screen. With a `fill`, the pixels
// whose centres lie inside under `fill_mode` (ALTERNATE or WINDING) are filled; with a `pen`,
// the closed outline is drawn over the fill: every edge without its end point, which the next
// edge starts from, so that each vertex is drawn once, and a single pixel when every point is
// the same. Either may be null. Uses scratch storage that grows only when a polygon has more
// points than any before it.
// Whether a polygon that may reach this many bytes of rows has its long spans streamed past the
// cache (stream_pixels): its rows would not stay in the cache for long anyway. Below that, they
// are likely still in the cache from the polygons before, and ordinary stores are faster.
bool streams_polygon(int64_t reach_bytes);

void draw_polygon(Canvas& canvas, const POINT* pts, int n, Point origin, int fill_mode,
                  const Rop* fill, const LinePaint* pen);

// The pixels that a polygon's fill covers, as spans [a, b) row by row, left to right.
class PolygonSpans {
public:
    static constexpr int kMostSpans = 16;  // a row; a polygon with more is not recorded

    // Storage for rows 0..rows-1; it grows with the screen only.
    void reserve_rows(int rows);
    // Rows top..bottom-1 recorded, none with spans yet.
    void start(int top, int bottom);
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    int count(int y) const {
        return y >= top_ && y < bottom_ ? counts_[static_cast<size_t>(y)] : 0;
    }
    // Row y's spans: count(y) pairs a, b.
    const int32_t* row(int y) const { return xs_.data() + static_cast<size_t>(y) * 2 * kMostSpans; }
    void clear_row(int y) {
        if (y >= top_ && y < bottom_) counts_[static_cast<size_t>(y)] = 0;
    }
    // False when the row already has kMostSpans spans.
    bool add(int y, int32_t a, int32_t b) {
        uint8_t& c = counts_[static_cast<size_t>(y)];
        if (c == kMostSpans) return false;
        int32_t* s = xs_.data() + static_cast<size_t>(y) * 2 * kMostSpans + 2 * c;
        s[0] = a;
        s[1] = b;
        ++c;
        return true;
    }

private:
    int top_ = 0, bottom_ = 0;
    std::vector<uint8_t> counts_;
    std::vector<int32_t> xs_;
};

// What scan_polygon_spans hands the rows of a polygon's fill to, band by band.
class SpanSink {
public:
    // Row y's spans [a, b), `count` pairs a, b from left to right; only rows that an edge
    // crosses come here.
    virtual void row(int y, const int32_t* spans, int count) = 0;
    // Every row from top to bottom - 1 has come to row().
    virtual void band(int top, int bottom) = 0;

protected:
    ~SpanSink() = default;
};

// Hands the spans that draw_polygon fills for the polygon inside `bounds` (a canvas's bounds)
// to `sink` in bands of `band` rows, and records in `inner` the parts of them that hold the
// fill and no outline pixel once the outline is drawn over it. For a polygon of at most
// 2 * PolygonSpans::kMostSpans points, whose rows cannot have more spans than a row holds.
void scan_polygon_spans(const POINT* pts, int n, Point origin, int fill_mode, const Rect& bounds,
                        int band, SpanSink& sink, PolygonSpans* inner);

// How many rows a band of a polygon within `bounds` has: draw_polygon fills a band and then
// draws the outline's pixels in it, while its rows are still in the processor's cache.
int band_rows(const Rect& bounds);

// The closed outline's pixels in rows top..bottom-1, as draw_polygon draws them.
void outline_rows(Canvas& canvas, const POINT* pts, int n, Point origin, const LinePaint& paint,
                  bool all_same, int top, int bottom);
bool all_points_same(const POINT* pts, int n);

}  // namespace tav::gdi
