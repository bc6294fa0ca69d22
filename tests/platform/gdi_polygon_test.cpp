// Polygon: every pixel checked against the independent statement of the rules in
// support/polygon_rules.h, on shapes that are random, self-crossing, degenerate, huge, or cut by
// a clip list with holes.
#include <random>
#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "support/polygon_rules.h"

namespace tav::testing {
namespace {

std::vector<tav::testing::RuleVertex> on_screen(const std::vector<POINT>& pts, Point origin) {
    return tav::testing::rule_vertices(pts.data(), static_cast<int>(pts.size()), origin.x,
                                       origin.y);
}

class PolygonTest : public GdiTest {
protected:
    static constexpr uint32_t kPen = kBlue;
    static constexpr uint32_t kBrush = kRed;

    // Draws with a red brush and a blue pen (either may be left out) in the given fill mode.
    static void draw(const std::vector<POINT>& pts, int mode, bool brush = true, bool pen = true) {
        WindowDc dc;
        ASSERT_NE(HDC{dc}, 0);
        HBRUSH b = brush ? CreateSolidBrush(kRedRef) : HBRUSH{0};
        HPEN p = pen ? CreatePen(PS_SOLID, 1, kBlueRef) : HPEN{0};
        SelectObject(dc, brush ? b : GetStockObject(NULL_BRUSH));
        SelectObject(dc, pen ? p : GetStockObject(NULL_PEN));
        SetPolyFillMode(dc, mode);
        EXPECT_TRUE(Polygon(dc, pts.data(), static_cast<int>(pts.size())));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        if (b) DeleteObject(b);
        if (p) DeleteObject(p);
    }

    // Every pixel against the polygon rules, then every edge for gaps.
    static void check(const std::vector<POINT>& pts, int mode, bool brush = true, bool pen = true) {
        tav::testing::PolygonPicture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        picture.at = [](int x, int y) { return at(x, y); };
        picture.visible = [](int x, int y) { return in_clip(x, y); };
        picture.pen = kPen;
        picture.brush = kBrush;
        picture.untouched = kCanary;
        picture.pen_drawn = pen;
        picture.brush_drawn = brush;
        picture.mode = mode;
        std::string report;
        EXPECT_EQ(
            tav::testing::count_rule_faults(on_screen(pts, fake_window().origin), picture, &report),
            0)
            << report;
    }
};

std::vector<POINT> random_polygon(unsigned seed, int n, int lo_x, int hi_x, int lo_y, int hi_y) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> xs(lo_x, hi_x), ys(lo_y, hi_y);
    std::vector<POINT> pts;
    for (int i = 0; i < n; ++i) pts.push_back({int16_t(xs(gen)), int16_t(ys(gen))});
    return pts;
}

TEST_F(PolygonTest, SquareFillsCentresAndOutlineCoversEveryVertex) {
    // The interior is [10, 20) x [10, 20) by pixel centres; the outline runs through the
    // vertices, so it reaches column 20 and row 20.
    draw({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, ALTERNATE);
    expect_every_pixel([](int x, int y, uint32_t c) -> std::string {
        const bool ring =
            (x == 10 || x == 20 || y == 10 || y == 20) && x >= 10 && x <= 20 && y >= 10 && y <= 20;
        const bool inside = x > 10 && x < 20 && y > 10 && y < 20;
        const uint32_t want = ring ? kPen : inside ? kBrush : kCanary;
        return c == want ? "" : "wrong";
    });
}

TEST_F(PolygonTest, RandomSelfCrossing17GonsInBothModes) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        for (int mode : {ALTERNATE, WINDING}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " mode " << mode);
            fill_screen(kCanary);
            place_window({int(seed % 7), int(seed % 5)}, {{0, 0, kWidth, kHeight}});
            if (seed % 3 == 0) cut_hole({40, 30, 90, 70});
            const auto pts = random_polygon(seed, 17, -40, kWidth + 40, -30, kHeight + 30);
            draw(pts, mode);
            check(pts, mode);
        }
    }
}

TEST_F(PolygonTest, StarIsHollowUnderAlternateAndSolidUnderWinding) {
    const std::vector<POINT> star = {{80, 4}, {110, 110}, {20, 40}, {140, 40}, {50, 110}};
    draw(star, ALTERNATE);
    check(star, ALTERNATE);
    EXPECT_EQ(at(80, 60), kCanary);  // the centre pentagon is enclosed twice
    EXPECT_EQ(at(80, 30), kBrush);   // a point of the star, enclosed once

    fill_screen(kCanary);
    draw(star, WINDING);
    check(star, WINDING);
    EXPECT_EQ(at(80, 60), kBrush);
}

TEST_F(PolygonTest, BrushOnlyAndPenOnly) {
    const auto pts = random_polygon(99, 17, 0, kWidth - 1, 0, kHeight - 1);
    draw(pts, ALTERNATE, /*brush=*/true, /*pen=*/false);
    check(pts, ALTERNATE, true, false);
    fill_screen(kCanary);
    draw(pts, ALTERNATE, /*brush=*/false, /*pen=*/true);
    check(pts, ALTERNATE, false, true);
}

TEST_F(PolygonTest, DegenerateShapes) {
    // All points in one place: a single pixel of pen, no fill.
    draw({{30, 40}, {30, 40}, {30, 40}, {30, 40}}, ALTERNATE);
    expect_every_pixel([](int x, int y, uint32_t c) -> std::string {
        return c == (x == 30 && y == 40 ? kPen : kCanary) ? "" : "wrong";
    });
    // Points on one line, and a two-point polygon: no area, only the outline.
    for (const std::vector<POINT>& pts : std::vector<std::vector<POINT>>{
             {{10, 10}, {50, 30}, {90, 50}, {130, 70}}, {{5, 100}, {150, 3}}}) {
        fill_screen(kCanary);
        draw(pts, WINDING);
        check(pts, WINDING);
    }
}

TEST_F(PolygonTest, FailsWithFewerThanTwoPointsOrNoPoints) {
    WindowDc dc;
    const POINT one[] = {{5, 5}};
    EXPECT_FALSE(Polygon(dc, one, 1));
    EXPECT_FALSE(Polygon(dc, one, 0));
    EXPECT_FALSE(Polygon(dc, nullptr, 3));
    EXPECT_FALSE(Polygon(0x1234, one, 1));
    expect_every_pixel([](int, int, uint32_t c) { return c == kCanary ? "" : "touched"; });
}

TEST_F(PolygonTest, HugeAndNegativeCoordinatesStayInsideTheClipList) {
    // The window sits off the screen's corner, and its visible part has two holes.
    place_window({-20, 15}, {{0, 15, 150, 110}});
    cut_hole({30, 40, 60, 70});
    cut_hole({100, 20, 120, 100});
    const std::vector<std::vector<POINT>> shapes = {
        {{-32768, -32768}, {32767, 100}, {50, 32767}},
        {{32767, 32767}, {-32768, 32767}, {120, -32768}, {-32768, 40}, {32767, 60}},
        {{-30000, 50}, {32000, 51}, {32767, 90}, {-32768, 89}},
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (int mode : {ALTERNATE, WINDING}) {
            SCOPED_TRACE(::testing::Message() << "shape " << i << " mode " << mode);
            fill_screen(kCanary);
            draw(shapes[i], mode);
            check(shapes[i], mode);
        }
    }
    for (int seed = 1; seed <= 6; ++seed) {
        fill_screen(kCanary);
        const auto pts = random_polygon(unsigned(seed), 17, -32768, 32767, -32768, 32767);
        draw(pts, ALTERNATE);
        check(pts, ALTERNATE);
    }
}

// The dirty area's bounds are exactly the changed pixels' bounds, and its band rectangles cover
// every changed pixel while leaving out most of the box of a long, thin polygon.
TEST_F(PolygonTest, DirtyAreaIsWhatChanged) {
    struct Case {
        std::vector<POINT> pts;
        double most_of_box;  // the share of the bounding box that the rectangles may cover
    };
    const Case cases[] = {
        {random_polygon(7, 17, 20, 120, 10, 90), 1.0},
        {{{0, 0}, {12, 0}, {kWidth - 1, kHeight - 1}, {kWidth - 13, kHeight - 1}}, 0.5},
        {{{kWidth - 1, 3}, {kWidth - 1, 9}, {2, kHeight - 2}}, 0.5},
    };
    for (const Case& c : cases) {
        fill_screen(kCanary);
        tav::gdi::screen().take_dirty();
        draw(c.pts, ALTERNATE);
        const tav::DirtyArea& area = tav::gdi::screen().dirty();
        std::vector<Rect> rects;
        double covered = 0;
        area.for_each_rect([&](const Rect& r) {
            rects.push_back(r);
            covered += double(r.width()) * r.height();
        });
        Rect changed;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (at(x, y) == kCanary) continue;
                changed = tav::unite(changed, {x, y, x + 1, y + 1});
                const bool in_a_rect = std::any_of(rects.begin(), rects.end(),
                                                   [&](const Rect& r) { return r.contains(x, y); });
                ASSERT_TRUE(in_a_rect) << "changed pixel (" << x << ", " << y << ") not dirty";
            }
        }
        EXPECT_LE(covered, c.most_of_box * changed.width() * changed.height());
        const Rect dirty = tav::gdi::screen().take_dirty();
        EXPECT_EQ(dirty, changed);
    }

    // Drawing that lands entirely outside the screen marks nothing.
    draw({{-50, -50}, {-10, -40}, {-30, -5}}, ALTERNATE);
    EXPECT_TRUE(tav::gdi::screen().take_dirty().empty());
}

}  // namespace
}  // namespace tav::testing
