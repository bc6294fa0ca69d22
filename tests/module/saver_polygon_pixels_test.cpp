// The saver's own polygons on full-size screens, judged pixel by pixel against the polygon
// rules: the shapes and sizes that the benchmarks time, with the attributes of a fresh common
// context (white brush, black pen, ALTERNATE), as DrawPolygon draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
    return tav::testing::count_rule_faults(
        tav::testing::rule_vertices(polygonPoints, NUM_VERTICES), picture, report);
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

}  // namespace
