#include "base/dirty_area.h"

#include <algorithm>
#include <cstdlib>

namespace tav {

void DirtyArea::resize(int width, int height) {
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width > 0 && height > 0 ? height : 0;
    bands_.assign(static_cast<size_t>((height_ + kBandRows - 1) >> kBandShift), Columns{});
    bounds_ = {};
    mark({0, 0, width_, height_});
}

void DirtyArea::mark(const Rect& r) {
    const Rect c = intersect(r, {0, 0, width_, height_});
    if (c.empty()) return;
    for (int b = c.top >> kBandShift; b <= (c.bottom - 1) >> kBandShift; ++b) {
        mark_band(b, c.left, c.right);
    }
    bounds_ = tav::unite(bounds_, c);
}

// Within each band, the line's pixels lie between where the exact line enters the band's first
// row and leaves its last (half a row beyond their centres), give or take one pixel.
void DirtyArea::mark_line(int x0, int y0, int x1, int y1) {
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y0 == y1) return mark_row(y0, std::min(x0, x1), std::max(x0, x1) + 1);
    // The bands take a little more than the line may have set; the bounds only what it did.
    const Rect box = intersect({std::min(x0, x1), y0, std::max(x0, x1) + 1, y1 + 1},
                               {0, 0, width_, height_});
    if (box.empty()) return;
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int first = box.top, last = box.bottom - 1;
    for (int top = first; top <= last;) {
        const int bottom = std::min(last, (top | (kBandRows - 1)));
        const int64_t xa = x0 + (2 * (int64_t{top} - y0) - 1) * dx / (2 * dy);
        const int64_t xb = x0 + (2 * (int64_t{bottom} - y0) + 1) * dx / (2 * dy);
        const int64_t lo = std::min(xa, xb) - 1, hi = std::max(xa, xb) + 2;
        mark_band(top >> kBandShift, static_cast<int>(std::max<int64_t>(lo, box.left)),
                  static_cast<int>(std::min<int64_t>(hi, box.right)));
        top = bottom + 1;
    }
    bounds_ = tav::unite(bounds_, box);
}

void DirtyArea::unite(const DirtyArea& other) {
    if (other.empty()) return;
    if (other.width_ != width_ || other.height_ != height_) return mark({0, 0, width_, height_});
    for (size_t b = 0; b < bands_.size(); ++b) {
        bands_[b].left = std::min(bands_[b].left, other.bands_[b].left);
        bands_[b].right = std::max(bands_[b].right, other.bands_[b].right);
    }
    bounds_ = tav::unite(bounds_, other.bounds_);
}

void DirtyArea::clear() {
    std::fill(bands_.begin(), bands_.end(), Columns{});
    bounds_ = {};
}

}  // namespace tav
