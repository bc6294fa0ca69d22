#include "base/strip_damage.h"

#include <algorithm>
#include <utility>

namespace tav {
namespace {

// How many runs of set bits (rectangles of one strip) a set of tiles makes.
int runs(uint64_t tiles) { return __builtin_popcountll(tiles & ~(tiles << 1)); }

// The tiles from the first set one to the last.
uint64_t span(uint64_t tiles) {
    if (tiles == 0) return 0;
    return DirtyArea::tile_bits(__builtin_ctzll(tiles), 63 - __builtin_clzll(tiles));
}

// The strip that band b of `bands` lies in: the bands shared out evenly from the top.
int strip_of(int b, int bands) { return b * StripDamage::kStrips / bands; }

// The lowest run of set bits of `tiles`.
uint64_t lowest_run(uint64_t tiles) {
    const uint64_t low = tiles & -tiles;
    return tiles & ~(tiles + low);
}

}  // namespace

int StripDamage::choose(const DirtyArea& area) {
    if (area.width() != width_ || area.height() != height_) {
        width_ = area.width();
        height_ = area.height();
        reset();
    }
    const int bands = area.bands();
    std::array<uint64_t, kStrips> changed{};
    for (int b = 0; b < bands; ++b)
        changed[static_cast<size_t>(strip_of(b, bands))] |= area.band_tiles(b);
    std::array<uint64_t, kStrips> cover{};
    for (size_t k = 0; k < kStrips; ++k) cover[k] = span(changed[k]);
    fit_with_frame_before(cover);
    split_widest_gaps(changed, cover, bands);

    int n = 0;
    for (int b = 0; b < bands;) {
        const int k = strip_of(b, bands);
        const int top = b << DirtyArea::kBandShift;
        while (b < bands && strip_of(b, bands) == k) ++b;
        const int bottom = std::min(b << DirtyArea::kBandShift, height_);
        for (uint64_t left = cover[static_cast<size_t>(k)]; left != 0 && n < kMaxRects;) {
            const uint64_t run = lowest_run(left);
            left &= ~run;
            const int first = __builtin_ctzll(run);
            const int end = 64 - __builtin_clzll(run);
            rects_[static_cast<size_t>(n++)] = {first << area.tile_shift(), top,
                                                std::min(end << area.tile_shift(), width_), bottom};
        }
    }
    told_ = cover;
    return n;
}

// Where this frame's spans and the frame before's rectangles together are too many, strips are
// told as one span that takes in the frame before's too, those that this adds least to first;
// with every strip so, they are kStrips.
void StripDamage::fit_with_frame_before(std::array<uint64_t, kStrips>& cover) const {
    int total = 0;
    for (size_t k = 0; k < kStrips; ++k) total += runs(cover[k] | told_[k]);
    while (total > kMaxRects) {
        size_t cheapest = kStrips;
        int least = 65;
        for (size_t k = 0; k < kStrips; ++k) {
            const uint64_t both = cover[k] | told_[k];
            const int added = __builtin_popcountll(span(both)) - __builtin_popcountll(both);
            if (runs(both) > 1 && added < least) {
                least = added;
                cheapest = k;
            }
        }
        const uint64_t both = cover[cheapest] | told_[cheapest];
        total += 1 - runs(both);
        cover[cheapest] = span(both);
    }
}

// Leaves out of the spans the gaps between changed tiles that save the most pixels, one at a
// time, while the rectangles told now and those of the frame before stay within the limit.
void StripDamage::split_widest_gaps(const std::array<uint64_t, kStrips>& changed,
                                    std::array<uint64_t, kStrips>& cover, int bands) const {
    std::array<int, kStrips> rows{};
    for (int b = 0; b < bands; ++b)
        rows[static_cast<size_t>(strip_of(b, bands))] += DirtyArea::kBandRows;
    int total = 0;
    int own = 0;
    for (size_t k = 0; k < kStrips; ++k) {
        total += runs(cover[k] | told_[k]);
        own += runs(cover[k]);
    }
    for (;;) {
        // What a split saves the compositor now, and then what it saves of this frame's own
        // rectangles, which the next frame's are joined with.
        size_t best_strip = kStrips;
        uint64_t best_cover = 0;
        std::pair<int64_t, int64_t> best_gain{0, 0};
        for (size_t k = 0; k < kStrips; ++k) {
            const uint64_t with_before = cover[k] | told_[k];
            for (uint64_t gaps = cover[k] & ~changed[k]; gaps != 0;) {
                const uint64_t gap = lowest_run(gaps);
                gaps &= ~gap;
                const uint64_t split = cover[k] & ~gap;
                const int more = runs(split | told_[k]) - runs(with_before);
                if (total + more > kMaxRects || own + runs(split) - runs(cover[k]) > kMaxRects)
                    continue;
                const std::pair<int64_t, int64_t> gain{
                    int64_t{__builtin_popcountll(with_before) -
                            __builtin_popcountll(split | told_[k])} *
                        rows[k],
                    int64_t{__builtin_popcountll(gap)} * rows[k]};
                if (gain > best_gain) {
                    best_gain = gain;
                    best_strip = k;
                    best_cover = split;
                }
            }
        }
        if (best_strip == kStrips) return;
        total += runs(best_cover | told_[best_strip]) - runs(cover[best_strip] | told_[best_strip]);
        own += runs(best_cover) - runs(cover[best_strip]);
        cover[best_strip] = best_cover;
    }
}

}  // namespace tav
