// The damage told to a compositor in a few rectangles: all that changed is in it, and this
// frame's rectangles with the frame before's stay few enough that a compositor which repaints
// both frames' damage never falls back to their bounding box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "base/strip_damage.h"

namespace tav {
namespace {

// How many rectangles the union of `rects` makes as a compositor's region keeps it: cut into
// bands of rows at every top and bottom, each band's columns merged into runs, and a band that
// repeats the runs of the band above joined to it.
int region_rects(const std::vector<Rect>& rects) {
    std::vector<int> ys;
    for (const Rect& r : rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    int count = 0;
    std::vector<std::pair<int, int>> above;
    int above_bottom = -1;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        std::vector<std::pair<int, int>> runs;
        for (const Rect& r : rects)
            if (r.top <= ys[i] && r.bottom >= ys[i + 1]) runs.push_back({r.left, r.right});
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto& run : runs) {
            if (!merged.empty() && run.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, run.second);
            else merged.push_back(run);
        }
        if (merged != above || above_bottom != ys[i]) count += static_cast<int>(merged.size());
        above = merged;
        above_bottom = ys[i + 1];
    }
    return count;
}

// A tile lies in one strip's run, so one rectangle holds all of it.
bool told(const std::vector<Rect>& rects, const Rect& tile) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return covers(r, tile); });
}

// A frame of thin lines between random points, as the polygon's edges change; every third
// frame, columns from top to bottom, which make as many rectangles in every strip.
void mark_lines(DirtyArea& area, std::mt19937& random, int lines, int frame) {
    std::uniform_int_distribution<int> x_of(0, area.width() - 1), y_of(0, area.height() - 1);
    if (frame % 3 == 2) {
        for (int i = 0; i < 3; ++i) {
            const int x = x_of(random);
            for (int y = 0; y < area.height(); ++y) area.mark_row(y, x, x + 1);
        }
        return;
    }
    for (int i = 0; i < lines; ++i) {
        const int x0 = x_of(random), y0 = y_of(random), x1 = x_of(random), y1 = y_of(random);
        const int rows = std::max(1, std::abs(y1 - y0));
        for (int j = 0; j <= rows; ++j) {
            const int x = x0 + (x1 - x0) * j / rows;
            area.mark_row(y0 + (y1 - y0) * j / rows, x, x + 3);
        }
    }
}

TEST(StripDamage, TellsEveryChangeInRectanglesFewWithTheFrameBefore) {
    const struct {
        int width, height, lines;
    } cases[] = {{3840, 2160, 17}, {1920, 1080, 34}, {640, 480, 5}, {300, 100, 17}, {64, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::mt19937 random(1994);
        StripDamage damage;
        DirtyArea area;
        area.resize(c.width, c.height);
        std::vector<Rect> before;
        for (int frame = 0; frame < 60; ++frame) {
            std::vector<Rect> now;
            damage.tell(area, [&](const Rect& r) { now.push_back(r); });
            ASSERT_LE(now.size(), size_t{StripDamage::kMaxRects});
            for (int b = 0; b < area.bands(); ++b) {
                for (int t = 0; t < 64; ++t) {
                    if (((area.band_tiles(b) >> t) & 1) == 0) continue;
                    const Rect tile =
                        intersect({t << area.tile_shift(), b * DirtyArea::kBandRows,
                                   (t + 1) << area.tile_shift(), (b + 1) * DirtyArea::kBandRows},
                                  {0, 0, c.width, c.height});
                    ASSERT_TRUE(told(now, tile))
                        << "frame " << frame << ": band " << b << ", tile " << t;
                }
            }
            std::vector<Rect> both = now;
            both.insert(both.end(), before.begin(), before.end());
            EXPECT_LE(region_rects(both), StripDamage::kMaxRects) << "frame " << frame;
            before = now;
            area.clear();
            mark_lines(area, random, c.lines, frame);
        }
    }
}

// Changes along both edges of the screen are told as two columns, not as the whole width.
TEST(StripDamage, LeavesOutTheGapBetweenFarChanges) {
    DirtyArea area;
    area.resize(1920, 1080);
    StripDamage damage;
    damage.tell(area, [](const Rect&) {});  // the whole screen, new
    for (int frame = 0; frame < 3; ++frame) {
        area.clear();
        for (int y = 0; y < 1080; ++y) {
            area.mark_row(y, 0, 2);
            area.mark_row(y, 1918, 1920);
        }
        int64_t pixels = 0;
        damage.tell(area, [&](const Rect& r) { pixels += int64_t{r.width()} * r.height(); });
        EXPECT_EQ(pixels, 2 * 32 * 1080) << "frame " << frame;  // one 32-pixel tile each side
    }
}

}  // namespace
}  // namespace tav
