// The saver's own polygons on full-size screens, judged pixel by pixel against the polygon
// rules: the shapes and sizes that the benchmarks time, with the attributes of a fresh common
// context (white brush, black pen, ALTERNATE), as DrawPolygon draws them; and the dirty area
// that each tick leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "animation/polygon.h"
#include "gdi/framebuffer.h"
#include "gdi/for_user.h"
#include "shell/shell.h"
#include "support/polygon_rules.h"

namespace {

constexpr uint32_t kUntouched = 0x00FF00;  // neither white nor black

// Draws the polygon that the corners now make over an untouched screen; the number of faults.
int faults_in_current_polygon(int width, int height, std::string* report) {
    tav::gdi::Framebuffer& fb = tav::gdi::screen();
    for (int y = 0; y < height; ++y) std::fill_n(fb.row(y), width, kUntouched);
    const HDC dc = GetDC(0);
    Polygon(dc, polygonPoints, NUM_VERTICES);
    ReleaseDC(0, dc);

    tav::testing::PolygonPicture picture;
    picture.width = width;
    picture.height = height;
    picture.at = [&fb](int x, int y) { return fb.at(x, y); };
    picture.pen = 0x000000;
    picture.brush = 0xFFFFFF;
    picture.untouched = kUntouched;
    return tav::testing::count_rule_faults(tav::testing::rule_vertices(polygonPoints, NUM_VERTICES),
                                           picture, report);
}

TEST(SaverPolygonPixels, FirstPolygonsAndLaterTicksFollowTheRules) {
    struct Screen {
        int16_t width, height;
        unsigned seeds;  // fewer on the larger screens, whose every pixel is judged
    };
    for (const Screen s : {Screen{640, 480, 4}, Screen{1920, 1080, 2}, Screen{3840, 2160, 1}}) {
        tav::gdi::reset();
        tav::gdi::screen().resize(s.width, s.height);
        screenWidth = s.width;
        screenHeight = s.height;
        for (unsigned seed = 1; seed <= s.seeds; ++seed) {
            std::srand(seed);
            InitVertices();
            int moved = 0;
            // The first polygon, and one after the corners have bounced around for a while.
            for (int ticks : {1, 3000}) {
                for (; moved < ticks; ++moved) MoveVertices();
                SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " seed " << seed
                                                << " tick " << ticks);
                std::string report;
                EXPECT_EQ(faults_in_current_polygon(s.width, s.height, &report), 0) << report;
            }
        }
    }
    tav::gdi::reset();
}

// The first pixel of row y outside the dirty rectangles `rects` that differs from `before`, or
// -1.
int changed_outside(const std::vector<uint32_t>& before, int width, int y,
                    const std::vector<tav::Rect>& rects) {
    const tav::gdi::Framebuffer& fb = tav::gdi::screen();  // read only: not a change
    const uint32_t* now = fb.row(y);
    const uint32_t* was = before.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
        if (now[x] == was[x]) continue;
        if (std::none_of(rects.begin(), rects.end(),
                         [&](const tav::Rect& r) { return r.contains(x, y); })) {
            return x;
        }
    }
    return -1;
}

// Over a long run of ticks, every pixel that a tick changes lies in the dirty area that the
// tick left; a pixel left out would stay stale on a display that presents only that area.
// The polygon's shallow edges are the hard case: their rows reach far along a band.
TEST(SaverPolygonPixels, EveryChangedPixelOfATickIsDirty) {
    constexpr int kWidth = 1920, kHeight = 1080, kTicks = 600;
    tav::gdi::reset();
    tav::gdi::Framebuffer& fb = tav::gdi::screen();
    fb.resize(kWidth, kHeight);
    screenWidth = kWidth;
    screenHeight = kHeight;
    std::srand(1994);
    InitVertices();
    std::vector<uint32_t> before(static_cast<size_t>(kWidth) * kHeight);
    int missed_ticks = 0;
    std::string first_miss;
    for (int tick = 1; tick <= kTicks; ++tick) {
        std::copy_n(fb.data(), before.size(), before.begin());
        fb.take_dirty();
        MoveVertices();
        const HDC dc = GetDC(0);
        Polygon(dc, polygonPoints, NUM_VERTICES);
        ReleaseDC(0, dc);
        std::vector<tav::Rect> rects;
        fb.dirty().for_each_rect([&](const tav::Rect& r) { rects.push_back(r); });
        bool missed = false;
        for (int y = 0; y < kHeight; ++y) {
            const int x = changed_outside(before, kWidth, y, rects);
            if (x < 0) continue;
            if (first_miss.empty()) {
                first_miss = "tick " + std::to_string(tick) + ": (" + std::to_string(x) + ", " +
                             std::to_string(y) + ")";
            }
            missed = true;
        }
        missed_ticks += missed;
    }
    EXPECT_EQ(missed_ticks, 0) << "first changed pixel left out of the dirty area: " << first_miss;
    tav::gdi::reset();
}

// The screen's pixels, hashed (FNV-1a).
uint64_t screen_hash() {
    const tav::gdi::Framebuffer& fb = tav::gdi::screen();
    uint64_t h = 1469598103934665603ull;
    const uint32_t* p = fb.data();
    for (size_t i = 0, n = size_t(fb.width()) * size_t(fb.height()); i < n; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// The screen after each of `ticks` ticks from a fixed seed, a wipe halfway; with `whole`, every
// polygon is drawn whole (a row handed out for writing makes the next one start afresh).
std::vector<uint64_t> tick_pictures(int width, int height, int ticks, bool whole) {
    tav::gdi::reset();
    tav::gdi::screen().resize(width, height);
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    std::srand(7);
    InitVertices();
    std::vector<uint64_t> pictures;
    for (int tick = 1; tick <= ticks; ++tick) {
        if (whole) tav::gdi::screen().row(0);
        MoveVertices();
        const HDC dc = GetDC(0);
        if (tick == ticks / 2) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Rectangle(dc, 0, 0, width, height);
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
        }
        Polygon(dc, polygonPoints, NUM_VERTICES);
        ReleaseDC(0, dc);
        pictures.push_back(screen_hash());
    }
    tav::gdi::reset();
    return pictures;
}

// Each polygon drawn as its change from the one before leaves the very picture that drawing it
// whole leaves, tick after tick, across a wipe and on screens of both sizes.
TEST(SaverPolygonPixels, DrawingTheChangeLeavesTheWholePolygonsPicture) {
    for (const auto& [width, height, ticks] :
         {std::tuple{640, 480, 1500}, std::tuple{1920, 1080, 300}}) {
        const std::vector<uint64_t> changed = tick_pictures(width, height, ticks, false);
        const std::vector<uint64_t> whole = tick_pictures(width, height, ticks, true);
        const auto differ = std::mismatch(changed.begin(), changed.end(), whole.begin());
        EXPECT_EQ(differ.first, changed.end())
            << width << "x" << height << ": the pictures differ from tick "
            << (differ.first - changed.begin()) + 1;
    }
}

}  // namespace
