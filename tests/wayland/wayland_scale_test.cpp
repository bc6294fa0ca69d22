// The Wayland display's arithmetic of scaled outputs, without a compositor: an output's size
// in logical pixels, and the copy of a source's changed bands into a buffer that shows each
// source pixel as a block of scale x scale device pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/wayland/wayland_buffers.h"
#include "display/wayland/wayland_globals.h"
#include "display/wayland/wayland_outputs.h"

namespace tav::display::wayland {
namespace {

TEST(OutputLogicalSize, IsTheLayoutsElseTheModeOverTheScale) {
    struct Case {
        int mode_width, mode_height, scale, layout_width, layout_height;
        int width, height;
    };
    const Case cases[] = {
        {1280, 720, 1, 0, 0, 1280, 720},       {2560, 1440, 2, 0, 0, 1280, 720},
        {2561, 1441, 2, 0, 0, 1281, 721},       // no device pixel left out
        {2560, 1440, 2, 1707, 960, 1707, 960},  // a fractional scale: the layout says
        {1920, 1080, 1, 960, 1080, 960, 1080},  // a rotated or cut output: the layout says
    };
    for (const Case& c : cases) {
        OutputInfo o;
        o.width = c.mode_width;
        o.height = c.mode_height;
        o.scale = c.scale;
        o.logical_width = c.layout_width;
        o.logical_height = c.layout_height;
        EXPECT_EQ(logical_width(o), c.width) << c.mode_width << " at " << c.scale;
        EXPECT_EQ(logical_height(o), c.height) << c.mode_height << " at " << c.scale;
    }
}

// A source of 5x40 pixels (two bands of rows) with a distinct value each, and a buffer of its
// own memory at each scale, black.
struct Enlarged {
    static constexpr int kWidth = 5;
    static constexpr int kHeight = 40;

    explicit Enlarged(int scale) : pixels(static_cast<size_t>(kWidth * kHeight * scale * scale)) {
        for (int i = 0; i < kWidth * kHeight; ++i)
            source.push_back(0x010000u + static_cast<uint32_t>(i));
        buffer.pixels = pixels.data();
        buffer.width = kWidth;
        buffer.height = kHeight;
        buffer.scale = scale;
        buffer.stale.resize(kWidth, kHeight);
        buffer.stale.clear();
    }

    uint32_t device(int x, int y) const {
        return pixels[static_cast<size_t>(y) * kWidth * buffer.scale + static_cast<size_t>(x)];
    }

    std::vector<uint32_t> source;
    std::vector<uint32_t> pixels;
    ShmBuffer buffer;
};

TEST(CopyStale, ShowsEachChangedSourcePixelAsABlockAndLeavesTheRest) {
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Enlarged e(scale);
        // Columns 1 and 2 of the second band of rows changed, to the source's last row.
        e.buffer.stale.mark({1, 32, 3, Enlarged::kHeight});
        copy_stale(&e.buffer, e.source.data(), Enlarged::kWidth, Enlarged::kHeight);
        EXPECT_TRUE(e.buffer.stale.empty());
        for (int y = 0; y < Enlarged::kHeight * scale; ++y) {
            for (int x = 0; x < Enlarged::kWidth * scale; ++x) {
                const int sx = x / scale;
                const int sy = y / scale;
                const bool changed = sy >= 32 && sx >= 1 && sx < 3;
                const size_t at = static_cast<size_t>(sy * Enlarged::kWidth + sx);
                const uint32_t want = changed ? e.source[at] : 0;
                ASSERT_EQ(e.device(x, y), want) << "device pixel " << x << "," << y;
            }
        }
    }
}

// A screen over two outputs side by side, the module's screen on the right one: the source's
// pixels land at its place in the buffer, and a change that reaches past it writes nothing
// beyond it.
TEST(CopyStale, PlacesTheSourceWhereItLiesInALargerBuffer) {
    constexpr int kWide = 12;  // the buffer: 12x40, the 5x40 source from column 7
    const Point at{7, 0};
    Enlarged e(1);
    std::vector<uint32_t> wide(static_cast<size_t>(kWide * Enlarged::kHeight));
    e.buffer.pixels = wide.data();
    e.buffer.width = kWide;
    e.buffer.stale.resize(kWide, Enlarged::kHeight);
    copy_stale(&e.buffer, e.source.data(), Enlarged::kWidth, Enlarged::kHeight, at);
    for (int y = 0; y < Enlarged::kHeight; ++y) {
        for (int x = 0; x < kWide; ++x) {
            const bool inside = x >= at.x;
            const size_t from = static_cast<size_t>(y * Enlarged::kWidth + x - at.x);
            const uint32_t want = inside ? e.source[from] : 0;
            ASSERT_EQ(wide[static_cast<size_t>(y * kWide + x)], want) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tav::display::wayland
