// Lines: Bresenham's midpoint rule, clipped exactly. For a line whose major axis advances one
// pixel a step, step i lies at major offset i and minor offset floor(i * minor / major + 1/2);
// the steps that fall inside a clip rectangle form one run, found with a few divisions, so a
// line that reaches far off the screen costs no more than its visible part.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gdi/raster.h"

namespace tav::gdi {
namespace {

// Division rounding up, for any signs (d > 0).
int64_t ceil_div(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

}  // namespace

void Canvas::line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool include_end,
                  const LinePaint& paint, int64_t phase) {
    const bool draws_gaps = paint.dotted && paint.gaps_drawn && !paint.gap.nop();
    if (paint.on.nop() && !draws_gaps) return;
    const int64_t len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    const int64_t last = include_end ? len : len - 1;
    if (last < 0 || count_ == 0) return;
    for (int k = 0; k < count_; ++k) line_in_rect(rects_[k], x0, y0, x1, y1, last, paint, phase);
}

void Canvas::line_in_rect(const Rect& clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                          int64_t last, const LinePaint& paint, int64_t phase) {
    const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int64_t maj0 = x_major ? x0 : y0, min0 = x_major ? y0 : x0;
    const int64_t dmaj = x_major ? x1 - x0 : y1 - y0, dmin = x_major ? y1 - y0 : x1 - x0;
    const int64_t amaj = std::abs(dmaj), amin = std::abs(dmin);
    const int smaj = dmaj < 0 ? -1 : 1, smin = dmin < 0 ? -1 : 1;
    const int64_t maj_lo = x_major ? clip.left : clip.top;
    const int64_t maj_hi = (x_major ? clip.right : clip.bottom) - 1;
    const int64_t min_lo = x_major ? clip.top : clip.left;
    const int64_t min_hi = (x_major ? clip.bottom : clip.right) - 1;

    // The steps whose major coordinate lies in the rectangle.
    int64_t ilo = std::max<int64_t>(0, smaj > 0 ? maj_lo - maj0 : maj0 - maj_hi);
    int64_t ihi = std::min<int64_t>(last, smaj > 0 ? maj_hi - maj0 : maj0 - maj_lo);
    // The minor offsets that lie in it, and the steps that reach them.
    const int64_t klo = smin > 0 ? min_lo - min0 : min0 - min_hi;
    const int64_t khi = smin > 0 ? min_hi - min0 : min0 - min_lo;
    if (amin == 0) {
        if (klo > 0 || khi < 0) return;
    } else {
        ilo = std::max(ilo, ceil_div((2 * klo - 1) * amaj, 2 * amin));
        ihi = std::min(ihi, ceil_div((2 * khi + 1) * amaj, 2 * amin) - 1);
    }
    if (ilo > ihi) return;

    // A zero-length line has amaj 0 and only step 0.
    const int64_t two_maj = std::max<int64_t>(2 * amaj, 1);
    int64_t rem = 2 * ilo * amin + amaj;
    const int64_t off = rem / two_maj;
    rem -= off * two_maj;

    const std::ptrdiff_t stride = stride_;
    const std::ptrdiff_t maj_step = x_major ? smaj : smaj * stride;
    const std::ptrdiff_t min_step = x_major ? smin * stride : smin;
    const int64_t first_maj = maj0 + smaj * ilo, first_min = min0 + smin * off;
    const int64_t x = x_major ? first_maj : first_min, y = x_major ? first_min : first_maj;
    uint32_t* const base = pixels_;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x);
    const std::ptrdiff_t first_at = at;
    std::ptrdiff_t last_at = at;

    // Local copies: the compiler cannot know that the pixel stores leave the paint alone.
    const Rop on = paint.on, gap = paint.gap;
    const bool dotted = paint.dotted, gaps_drawn = paint.gaps_drawn;
    const int64_t rem_step = 2 * amin;
    const ptrdiff_t ahead = 8 * maj_step;  // far enough along to hide a cache miss
    for (int64_t i = ilo; i <= ihi; ++i) {
        __builtin_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(base + at) +
                                                         static_cast<uintptr_t>(ahead) * 4),
                           1, 3);
        const bool is_on = !dotted || ((i + phase) & 1) == 0;
        if (is_on && on.constant()) {
            base[at] = on.xor_bits;
        } else if (is_on) {
            base[at] = on.apply(base[at]);
        } else if (gaps_drawn) {
            base[at] = gap.apply(base[at]);
        }
        last_at = at;
        at += maj_step;
        rem += rem_step;
        if (rem >= two_maj) {
            rem -= two_maj;
            at += min_step;
        }
    }
    note_written(static_cast<int>(first_at % stride), static_cast<int>(first_at / stride),
                 static_cast<int>(last_at % stride), static_cast<int>(last_at / stride));
}

}  // namespace tav::gdi
