// Lines: Bresenham's midpoint rule, clipped exactly. For a line whose major axis advances one
// pixel a step, step i lies at major offset i and minor offset floor(i * minor / major + 1/2);
// the steps that fall inside a clip rectangle form one run, found with a few divisions, so a
// line that reaches far off the screen costs no more than its visible part.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gdi/canvas.h"

namespace tav::gdi {
namespace {

// Division rounding up, for any signs (d > 0).
int64_t ceil_div(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

// Finds the steps first..last (within 0..last on entry) whose pixels lie inside `clip`;
// false when there are none.
bool visible_steps(const LineSteps& g, const Rect& clip, int64_t* first, int64_t* last) {
    const int64_t maj_lo = g.x_major ? clip.left : clip.top;
    const int64_t maj_hi = (g.x_major ? clip.right : clip.bottom) - 1;
    const int64_t min_lo = g.x_major ? clip.top : clip.left;
    const int64_t min_hi = (g.x_major ? clip.bottom : clip.right) - 1;
    // The steps whose major coordinate lies in the rectangle.
    int64_t lo = std::max<int64_t>(0, g.maj_sign > 0 ? maj_lo - g.maj0 : g.maj0 - maj_hi);
    int64_t hi = std::min<int64_t>(*last, g.maj_sign > 0 ? maj_hi - g.maj0 : g.maj0 - maj_lo);
    // The minor offsets that lie in it, and the steps whose offsets reach them.
    const int64_t klo = g.min_sign > 0 ? min_lo - g.min0 : g.min0 - min_hi;
    const int64_t khi = g.min_sign > 0 ? min_hi - g.min0 : g.min0 - min_lo;
    if (g.amin == 0) {
        if (klo > 0 || khi < 0) return false;
    } else {
        lo = std::max(lo, ceil_div((2 * klo - 1) * g.amaj, 2 * g.amin));
        hi = std::min(hi, ceil_div((2 * khi + 1) * g.amaj, 2 * g.amin) - 1);
    }
    *first = lo;
    *last = hi;
    return lo <= hi;
}

}  // namespace

LineSteps LineSteps::between(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    LineSteps g;
    g.x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
    g.maj0 = g.x_major ? x0 : y0;
    g.min0 = g.x_major ? y0 : x0;
    const int64_t dmaj = g.x_major ? x1 - x0 : y1 - y0;
    const int64_t dmin = g.x_major ? y1 - y0 : x1 - x0;
    g.amaj = std::abs(dmaj);
    g.amin = std::abs(dmin);
    g.maj_sign = dmaj < 0 ? -1 : 1;
    g.min_sign = dmin < 0 ? -1 : 1;
    return g;
}

void Canvas::line_in_rows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool include_end,
                          const LinePaint& paint, int64_t phase, int top, int bottom) {
    const bool draws_gaps = paint.dotted && paint.gaps_drawn && !paint.gap.nop();
    if (paint.on.nop() && !draws_gaps) return;
    const LineSteps g = LineSteps::between(x0, y0, x1, y1);
    const int64_t last = include_end ? g.amaj : g.amaj - 1;
    for (int k = 0; k < count_; ++k) {
        Rect r = rects_[k];
        r.top = std::max(r.top, top);
        r.bottom = std::min(r.bottom, bottom);
        if (r.empty()) continue;
        int64_t first = 0, stop = last;
        if (visible_steps(g, r, &first, &stop)) walk_line(g, first, stop, paint, phase);
    }
}

void Canvas::walk_line(const LineSteps& g, int64_t first, int64_t last, const LinePaint& paint,
                       int64_t phase) {
    // The minor offset of step i is floor(num / two_maj) with num = 2 i amin + amaj; `rem`
    // is num's remainder. A zero-length line has amaj 0 and only step 0.
    const int64_t two_maj = std::max<int64_t>(2 * g.amaj, 1);
    int64_t rem = 2 * first * g.amin + g.amaj;
    const int64_t offset = rem / two_maj;
    rem -= offset * two_maj;

    const ptrdiff_t maj_step = g.x_major ? g.maj_sign : g.maj_sign * stride_;
    const ptrdiff_t min_step = g.x_major ? g.min_sign * stride_ : g.min_sign;
    const int64_t maj = g.maj0 + g.maj_sign * first, min = g.min0 + g.min_sign * offset;
    ptrdiff_t at = static_cast<ptrdiff_t>(g.x_major ? min : maj) * stride_ +
                   static_cast<ptrdiff_t>(g.x_major ? maj : min);

    // Local copies: the compiler cannot know that the pixel stores leave the paint alone.
    const Rop on = paint.on, gap = paint.gap;
    const bool dotted = paint.dotted, gaps_drawn = paint.gaps_drawn;
    const int64_t rem_step = 2 * g.amin;
    // Eight steps ahead is far enough to hide a cache miss; a prefetch never faults, so the
    // address is formed as an integer and may lie past the line's end.
    const uintptr_t ahead = static_cast<uintptr_t>(8 * maj_step) * sizeof(uint32_t);
    auto prefetch = [&](ptrdiff_t a) {
        __builtin_prefetch(
            reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(pixels_ + a) + ahead), 1, 3);
    };
    if (!dotted && on.constant()) {
        // The common pen, solid in one colour, in a loop of its own. The minor step stays a
        // branch: taken without one, it would chain every step to the one before.
        const uint32_t colour = on.xor_bits;
        for (int64_t i = first; i <= last; ++i) {
            prefetch(at);
            pixels_[at] = colour;
            at += maj_step;
            rem += rem_step;
            if (rem >= two_maj) {
                rem -= two_maj;
                at += min_step;
            }
        }
    } else {
        for (int64_t i = first; i <= last; ++i) {
            prefetch(at);
            const bool is_on = !dotted || ((i + phase) & 1) == 0;
            if (is_on) {
                pixels_[at] = on.apply(pixels_[at]);
            } else if (gaps_drawn) {
                pixels_[at] = gap.apply(pixels_[at]);
            }
            at += maj_step;
            rem += rem_step;
            if (rem >= two_maj) {
                rem -= two_maj;
                at += min_step;
            }
        }
    }
    mark_steps_dirty(g, first, last);
}

// Marks the pixels of steps first..last band by band, each band from the line's own steps: the
// steps of a band follow from the same rule that placed the pixels, so its columns are exact
// however shallow the line and however it was clipped.
void Canvas::mark_steps_dirty(const LineSteps& g, int64_t first, int64_t last) {
    const int64_t two_maj = std::max<int64_t>(2 * g.amaj, 1);
    const auto minor_of = [&](int64_t i) { return (2 * i * g.amin + g.amaj) / two_maj; };
    const auto at_step = [&](int64_t i) {
        const int64_t maj = g.maj0 + g.maj_sign * i, min = g.min0 + g.min_sign * minor_of(i);
        return Point{static_cast<int>(g.x_major ? maj : min),
                     static_cast<int>(g.x_major ? min : maj)};
    };
    constexpr int kRows = DirtyArea::kBandRows;
    for (int64_t s = first; s <= last;) {
        const Point p = at_step(s);
        // The rows left in the band of step s, in the direction that the steps go.
        const int band_top = p.y & ~(kRows - 1);
        const bool down = (g.x_major ? g.min_sign : g.maj_sign) > 0;
        const int64_t rows_left = down ? band_top + kRows - 1 - p.y : p.y - band_top;
        int64_t e = last;  // the band's last step
        if (!g.x_major) {
            e = std::min(last, s + rows_left);
        } else if (g.amin != 0) {
            // The last step whose minor offset k stays within the band: 2 e amin < (2k+1) amaj.
            const int64_t k = minor_of(s) + rows_left;
            e = std::min(last, ((2 * k + 1) * g.amaj + 2 * g.amin - 1) / (2 * g.amin) - 1);
        }
        const Point q = at_step(e);
        fb_.mark_dirty_in_band({std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1,
                                std::max(p.y, q.y) + 1});
        s = e + 1;
    }
}

}  // namespace tav::gdi
