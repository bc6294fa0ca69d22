// The damage that a surface tells its compositor, in a few rectangles. A compositor that repaints
// what changed in this frame and in the frame before (its buffers alternate), and that repaints
// the bounding box of the two instead once they hold more than 20 rectangles (wlroots does),
// would repaint most of the screen for the saver's polygon, whose changes lie along 17 edges
// across all of it. So the surface is cut into a fixed set of strips of rows, each told as the
// run of its changed tiles, split at its widest gaps for as long as this frame's rectangles and
// the frame before's together stay within the limit. The strips stay put from frame to frame,
// so the two frames' rectangles meet only strip by strip, and their count is known beforehand.
// Everything changed is told; at most more, never less. Choosing never allocates.
#pragma once

#include <array>
#include <cstdint>

#include "base/dirty_area.h"
#include "base/geometry.h"

namespace tav {

class StripDamage {
public:
    static constexpr int kStrips = 10;
    // The compositor's limit. A window shown over the screen adds its own damage, and the
    // compositor may then repaint the box for that frame: no worse than without the strips.
    static constexpr int kMaxRects = 20;

    // Forgets the frame before: the compositor repaints a new buffer or size whole anyway.
    void reset() { told_.fill(0); }

    // Calls fn(const Rect&) for each rectangle to tell for `changed`.
    template <class Fn>
    void tell(const DirtyArea& changed, Fn&& fn) {
        const int n = choose(changed);
        for (int i = 0; i < n; ++i) fn(rects_[static_cast<size_t>(i)]);
    }

private:
    int choose(const DirtyArea& changed);
    void fit_with_frame_before(std::array<uint64_t, kStrips>& cover) const;
    void split_widest_gaps(const std::array<uint64_t, kStrips>& changed,
                           std::array<uint64_t, kStrips>& cover, int bands) const;

    int width_ = 0;
    int height_ = 0;
    std::array<uint64_t, kStrips> told_{};  // the tiles told in the frame before, strip by strip
    std::array<Rect, kMaxRects> rects_;
};

}  // namespace tav
