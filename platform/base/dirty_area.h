// What changed on the screen since it was last shown: for every band of 32 rows, the tiles of
// the band's row that hold a changed pixel, one bit a tile in one 64-bit word, with the tiles
// at least 8 pixels wide and wide enough for 64 of them to span the screen. Much finer than
// one box or one run of columns a band: the saver's polygon changes only near its edges from
// one tick to the next, and the tiles leave out the rest of each band. Cheap to keep: marking
// a row is a shift, a mask and an OR, and a present sends one rectangle for every run of
// marked tiles. Sized with the screen; marking never allocates.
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
    // Tile t of a band holds columns t << tile_shift() up to ((t + 1) << tile_shift()) - 1.
    int tile_shift() const { return tile_shift_; }

    // The bands of 32 rows, from the top, and the changed tiles of band b as bits.
    int bands() const { return static_cast<int>(bands_.size()); }
    uint64_t band_tiles(int b) const { return bands_[static_cast<size_t>(b)]; }

    bool empty() const { return bounds_.empty(); }
    Rect bounds() const { return bounds_; }

    void mark(const Rect& r);
    // Columns x0..x1-1 of row y.
    void mark_row(int y, int x0, int x1) {
        if (x0 >= x1 || y < 0 || y >= height_) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width_);
        if (x0 >= x1) return;
        mark_band(y >> kBandShift, x0, x1);
        bounds_ = tav::unite(bounds_, Rect{x0, y, x1, y + 1});
    }
    // Columns x0..x1-1 of rows y0..y1-1, which lie on the screen and within one band.
    void mark_in_band(int y0, int y1, int x0, int x1) {
        mark_band(y0 >> kBandShift, x0, x1);
        bounds_ = tav::unite(bounds_, Rect{x0, y0, x1, y1});
    }
    // The tiles `tiles` of row y, whose changed pixels lie in columns x0..x1-1 (on the screen).
    void mark_row_tiles(int y, uint64_t tiles, int x0, int x1) {
        bands_[static_cast<size_t>(y >> kBandShift)] |= tiles;
        bounds_ = tav::unite(bounds_, Rect{x0, y, x1, y + 1});
    }
    // Adds what changed in `other`; an area of another size counts as the whole screen.
    void unite(const DirtyArea& other);
    void clear();

    // The changed part of each band, a rectangle for every run of changed tiles, from the top;
    // a band whose only run is that of the band above joins its rectangle. All of them lie
    // within bounds().
    template <class Fn>
    void for_each_rect(Fn&& fn) const {
        Rect run;
        for (size_t b = 0; b < bands_.size(); ++b) {
            const int top = static_cast<int>(b) << kBandShift;
            const int bottom = std::min(top + kBandRows, height_);
            uint64_t bits = bands_[b];
            for (bool single = true; bits != 0; single = false) {
                const int first = __builtin_ctzll(bits);
                const uint64_t from_first = bits | ((uint64_t{1} << first) - 1);
                const int end = ~from_first == 0 ? 64 : __builtin_ctzll(~from_first);
                bits &= end == 64 ? 0 : ~uint64_t{0} << end;
                const Rect r =
                    intersect({first << tile_shift_, top, end << tile_shift_, bottom}, bounds_);
                const bool last = bits == 0;
                if (single && last && !run.empty() && r.left == run.left && r.right == run.right &&
                    r.top == run.bottom) {
                    run.bottom = r.bottom;
                    continue;
                }
                if (!run.empty()) fn(run);
                run = {};
                if (r.empty()) continue;
                if (single && last) {
                    run = r;  // may join the band below
                } else {
                    fn(r);
                }
            }
        }
        if (!run.empty()) fn(run);
    }

    // Tiles first..last (0..63) as bits.
    static uint64_t tile_bits(int first, int last) {
        const uint64_t up_to_last = last >= 63 ? ~uint64_t{0} : (uint64_t{1} << (last + 1)) - 1;
        return up_to_last & (~uint64_t{0} << first);
    }

private:
    void mark_band(int band, int left, int right) {
        bands_[static_cast<size_t>(band)] |=
            tile_bits(left >> tile_shift_, (right - 1) >> tile_shift_);
    }

    int width_ = 0;
    int height_ = 0;
    int tile_shift_ = 3;
    std::vector<uint64_t> bands_;
    Rect bounds_;
};

}  // namespace tav
