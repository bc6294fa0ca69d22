// What changed on the screen since it was last shown: for every band of 32 rows, the columns
// between the leftmost and the rightmost changed pixel. Much finer than one bounding box for
// the saver's polygon, whose box covers four fifths of the screen while its rows cover about
// half, and cheap to keep: marking a row is two comparisons, and a present sends one rectangle
// a band. Sized with the screen; marking never allocates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/geometry.h"

namespace tav {

class DirtyArea {
public:
    static constexpr int kBandShift = 5;
    static constexpr int kBandRows = 1 << kBandShift;

    // A screen of this size, all of it changed.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    bool empty() const { return bounds_.empty(); }
    Rect bounds() const { return bounds_; }

    void mark(const Rect& r);
    // Columns x0..x1-1 of row y.
    void mark_row(int y, int x0, int x1) {
        if (x0 >= x1 || y < 0 || y >= height_) return;
        Columns& c = bands_[static_cast<size_t>(y >> kBandShift)];
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width_);
        c.left = std::min(c.left, x0);
        c.right = std::max(c.right, x1);
        bounds_ = tav::unite(bounds_, Rect{x0, y, x1, y + 1});
    }
    // Columns x0..x1-1 of rows y0..y1-1, which lie on the screen and within one band.
    void mark_in_band(int y0, int y1, int x0, int x1) {
        mark_band(y0 >> kBandShift, x0, x1);
        bounds_ = tav::unite(bounds_, Rect{x0, y0, x1, y1});
    }
    // Adds what changed in `other`; an area of another size counts as the whole screen.
    void unite(const DirtyArea& other);
    void clear();

    // The changed part of each band, bands with the same columns joined into one rectangle,
    // from the top; all of them lie within bounds().
    template <class Fn>
    void for_each_rect(Fn&& fn) const {
        Rect run;
        for (size_t b = 0; b < bands_.size(); ++b) {
            const Columns& c = bands_[b];
            const int top = static_cast<int>(b) << kBandShift;
            const Rect r =
                intersect({c.left, top, c.right, std::min(top + kBandRows, height_)}, bounds_);
            if (!run.empty() && r.left == run.left && r.right == run.right && r.top == run.bottom) {
                run.bottom = r.bottom;
                continue;
            }
            if (!run.empty()) fn(run);
            run = r.empty() ? Rect{} : r;
        }
        if (!run.empty()) fn(run);
    }

private:
    struct Columns {
        int left = INT32_MAX;
        int right = INT32_MIN;
    };

    void mark_band(int band, int left, int right) {
        Columns& c = bands_[static_cast<size_t>(band)];
        c.left = std::min(c.left, left);
        c.right = std::max(c.right, right);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Columns> bands_;
    Rect bounds_;
};

}  // namespace tav
