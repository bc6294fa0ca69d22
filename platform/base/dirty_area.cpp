/*
 * Every change here updates the tile bits and the bounding box together, because for_each_rect
 * clips the coarse tiles to that box.
 */
#include "base/dirty_area.h"

#include <algorithm>
#include <cstdlib>

namespace tav {

void DirtyArea::resize(int width, int height) {
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width > 0 && height > 0 ? height : 0;
    // Width 1920 gives 240 tiles at shift 3, 120 at 4 and 60 at 5, so it stops at 32-pixel tiles.
    tile_shift_ = 3;
    while ((int64_t{width_} + (int64_t{1} << tile_shift_) - 1) >> tile_shift_ > 64) ++tile_shift_;
    bands_.assign(static_cast<size_t>((height_ + kBandRows - 1) >> kBandShift), 0);
    bounds_ = {};
    mark({0, 0, width_, height_});
}

void DirtyArea::mark(const Rect& r) {
    // Clipping first keeps the band index and tile shifts in range.
    const Rect c = intersect(r, {0, 0, width_, height_});
    if (c.empty()) return;
    for (int b = c.top >> kBandShift; b <= (c.bottom - 1) >> kBandShift; ++b) {
        mark_band(b, c.left, c.right);
    }
    bounds_ = tav::unite(bounds_, c);
}

void DirtyArea::unite(const DirtyArea& other) {
    if (other.empty()) return;
    // With another width the same bit can mean other columns, so the words cannot be merged.
    if (other.width_ != width_ || other.height_ != height_) return mark({0, 0, width_, height_});
    for (size_t b = 0; b < bands_.size(); ++b) bands_[b] |= other.bands_[b];
    bounds_ = tav::unite(bounds_, other.bounds_);
}

void DirtyArea::clear() {
    std::fill(bands_.begin(), bands_.end(), 0);
    bounds_ = {};
}

}  // namespace tav
