// The canvas that every primitive draws on: pixels written into the framebuffer through a
// context's clip list, with the binary raster operations, remembering what was written so that
// the framebuffer learns what is dirty. Coordinates here are screen pixels; nothing here
// allocates. Spans and pixels are in canvas.cpp, lines in canvas_line.cpp.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "base/geometry.h"
#include "gdi/fill.h"
#include "gdi/framebuffer.h"
#include "winapi.h"

namespace tav::gdi {

// One of the sixteen binary raster operations, fixed to one source colour. Every operation of
// a pen or brush colour P on a destination D reduces, bit by bit, to
// D' = xor_bits ^ (D & and_bits).
struct Rop {
    uint32_t xor_bits = 0;
    uint32_t and_bits = 0;

    uint32_t apply(uint32_t dest) const { return xor_bits ^ (dest & and_bits); }
    bool constant() const { return and_bits == 0; }  // the result ignores the destination
    bool nop() const { return xor_bits == 0 && and_bits == 0xFFFFFF; }
};

// `rop2` is R2_BLACK .. R2_WHITE; anything else is taken as R2_COPYPEN.
Rop make_rop(int rop2, uint32_t pixel);
inline Rop copy_rop(uint32_t pixel) { return {pixel & 0xFFFFFF, 0}; }

// How a pen draws: its colour, and for a dotted pen the colour of the gaps when they are drawn
// (an opaque background), one pixel on and one pixel off along the line.
struct LinePaint {
    Rop on;
    Rop gap;
    bool dotted = false;
    bool gaps_drawn = false;
};

// A line's steps along its major axis (the one with the larger extent): step i lies i pixels
// along it from the start, maj_sign giving the direction.
struct LineSteps {
    bool x_major = true;
    int64_t maj0 = 0, min0 = 0;  // the start, on the major and minor axes
    int64_t amaj = 0, amin = 0;  // the extents, |d major| >= |d minor|
    int maj_sign = 1, min_sign = 1;

    static LineSteps between(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
};

// Drawing through one clip list into the framebuffer. Construct it for the screen area that a
// primitive may touch: it keeps the parts of the clip rectangles that lie in that area and in
// the framebuffer, so nothing outside either is ever written. Lines and directly written rows
// are marked dirty as they are drawn, row by row; the destructor marks the bounds of the rest.
class Canvas {
public:
    Canvas(Framebuffer& fb, const ClipList& clip, const Rect& area);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool empty() const { return count_ == 0; }
    const Rect& bounds() const { return bounds_; }  // of the rectangles that are visited

    // Columns x0..x1-1 of row y. The common case, one clip rectangle and a colour that does
    // not depend on the screen, is inline.
    void span(int y, int x0, int x1, const Rop& rop) {
        if (!plain_fill(rop)) return span_general(y, x0, x1, rop);
        const Rect& r = rects_[0];
        if (y < r.top || y >= r.bottom) return;
        const int a = std::max(x0, r.left), b = std::min(x1, r.right);
        if (a >= b) return;
        fill_pixels(row_pixels(y) + a, static_cast<size_t>(b - a), rop.xor_bits);
        note_written(a, y, b - 1, y);
    }
    void pixel(int x, int y, const Rop& rop);
    bool visible(int x, int y) const;

    // For callers that fill many spans at once, such as polygons: when there is one clip
    // rectangle (then bounds()) and the colour does not depend on the screen, they may write
    // the rows inside bounds() directly and report the area they wrote with mark_written.
    bool plain_fill(const Rop& rop) const { return count_ == 1 && rop.constant(); }
    uint32_t* row_pixels(int y) const { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }
    // Columns x0..x1-1 of row y were written directly.
    void mark_row_written(int y, int x0, int x1) { fb_.mark_dirty_row(y, x0, x1); }
    // The dirty area's tiles `tiles` of row y were written directly, in columns x0..x1-1.
    void mark_row_tiles_written(int y, uint64_t tiles, int x0, int x1) {
        fb_.mark_dirty_row_tiles(y, tiles, x0, x1);
    }
    int dirty_tile_shift() const { return fb_.dirty().tile_shift(); }

    // A 1-pixel line from (x0,y0) towards (x1,y1); the end point is drawn only with
    // `include_end`. `phase` offsets a dotted pattern, so that joined lines continue it.
    void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool include_end,
              const LinePaint& paint, int64_t phase) {
        line_in_rows(x0, y0, x1, y1, include_end, paint, phase, INT_MIN, INT_MAX);
    }
    // The same line's pixels that lie in rows top..bottom-1 only: drawn band by band, a line
    // sets exactly the pixels that it sets when drawn at once.
    void line_in_rows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool include_end,
                      const LinePaint& paint, int64_t phase, int top, int bottom);

private:
    void span_general(int y, int x0, int x1, const Rop& rop);

    // Widens the written area by a run of pixels, given by its inclusive end points.
    void note_written(int x0, int y0, int x1, int y1) {
        min_x_ = std::min(min_x_, std::min(x0, x1));
        max_x_ = std::max(max_x_, std::max(x0, x1));
        min_y_ = std::min(min_y_, std::min(y0, y1));
        max_y_ = std::max(max_y_, std::max(y0, y1));
    }
    // Draws steps first..last of a line, all of which lie inside the clip.
    void walk_line(const LineSteps& g, int64_t first, int64_t last, const LinePaint& paint,
                   int64_t phase);
    void mark_steps_dirty(const LineSteps& g, int64_t first, int64_t last);

    Framebuffer& fb_;
    uint32_t* pixels_;  // the framebuffer's, kept here: pixel stores may alias its fields
    ptrdiff_t stride_;
    int count_ = 0;
    Rect rects_[ClipList::kCapacity];
    Rect bounds_;
    int min_x_, min_y_, max_x_, max_y_;
};

}  // namespace tav::gdi
