// Rectangle and FillRect: which pixels the outline and the fill cover, with the null pen and
// the null brush, swapped corners, thin and empty rectangles, and clipping.
#include "gdi_fixture.h"

namespace tav::testing {
namespace {

// Draws rectangles through Rectangle and FillRect and compares every screen pixel with a small
// model of the edge rules. The main test runs each case with and without pen and brush and at two
// window origins, normalises the corners itself, and lets expected_pixel decide the colour
// wherever the clip list shows the pixel. Rectangle accepts swapped corners and, with no pen,
// fills one pixel less at the right and bottom. FillRect does neither, so its test states its own
// expectation.
struct RectCase {
    const char* name;
    int l, t, r, b;  // as passed
};

// The rules, for a rectangle already normalised to screen [l, r) x [t, b).
uint32_t expected_pixel(int x, int y, const Rect& n, bool pen, bool brush) {
    if (!n.contains(x, y)) return kCanary;
    // The border lies inside the half-open rectangle. One that is a single pixel wide, such as x
    // from 10 to 11, has left equal to right - 1 and is all border.
    const bool border = x == n.left || x == n.right - 1 || y == n.top || y == n.bottom - 1;
    if (pen) return border ? kBlue : brush ? kRed : kCanary;
    // For 10, 20, 50, 60 the fill ends at column 48 and row 58. A rectangle one pixel wide or high
    // therefore gets no fill at all without a pen.
    const bool filled = x < n.right - 1 && y < n.bottom - 1;  // one pixel less each way
    return brush && filled ? kRed : kCanary;
}

class RectangleTest : public GdiTest {
protected:
    static void draw(const RectCase& c, bool pen, bool brush) {
        WindowDc dc;
        HBRUSH b = CreateSolidBrush(kRedRef);
        HPEN p = CreatePen(PS_SOLID, 1, kBlueRef);
        SelectObject(dc, brush ? b : GetStockObject(NULL_BRUSH));
        SelectObject(dc, pen ? p : GetStockObject(NULL_PEN));
        // Success is expected even for the empty rectangle, which draws nothing.
        EXPECT_TRUE(Rectangle(dc, c.l, c.t, c.r, c.b));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(b);
        DeleteObject(p);
    }
};

TEST_F(RectangleTest, OutlineAndFillFollowTheWindowsEdgeRules) {
    const RectCase cases[] = {
        {"plain", 10, 20, 50, 60},
        {"swapped", 50, 60, 10, 20},
        {"swapped x", 50, 20, 10, 60},
        {"one wide", 10, 20, 11, 60},
        {"two wide", 10, 20, 12, 60},
        {"one high", 10, 20, 50, 21},
        {"one pixel", 30, 30, 31, 31},
        {"empty", 10, 20, 10, 60},
        {"off the corner", -5, -7, 30, 25},
        {"beyond the screen", 100, 80, 400, 300},
        {"16-bit extremes", -32768, -32768, 32767, 32767},
    };
    const Point origins[] = {{0, 0}, {7, -9}};
    for (const Point& origin : origins) {
        for (const RectCase& c : cases) {
            for (int combo = 0; combo < 4; ++combo) {
                // Bit 0 is the pen and bit 1 the brush, so combo 0 draws with neither and must
                // leave the screen untouched.
                const bool pen = combo & 1, brush = combo & 2;
                SCOPED_TRACE(::testing::Message()
                             << c.name << " origin (" << origin.x << "," << origin.y << ") pen "
                             << pen << " brush " << brush);
                fill_screen(kCanary);
                place_window(origin, {{0, 0, kWidth, kHeight}});
                cut_hole({20, 30, 25, 40});
                draw(c, pen, brush);
                // Corners are put in order before the move to screen coordinates. The extreme case
                // then reaches 32767 + 7 = 32774, beyond 16 bits, so the sums are done in int.
                const Rect n = Rect{std::min(c.l, c.r), std::min(c.t, c.b), std::max(c.l, c.r),
                                    std::max(c.t, c.b)}
                                   .offset(origin.x, origin.y);
                expect_every_pixel([&](int x, int y, uint32_t got) -> std::string {
                    const uint32_t want =
                        in_clip(x, y) ? expected_pixel(x, y, n, pen, brush) : kCanary;
                    return got == want ? "" : "wrong";
                });
            }
        }
    }
}

TEST_F(RectangleTest, DottedPenAlternatesAroundTheBorder) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        fill_screen(kCanary);
        WindowDc dc;
        HPEN p = CreatePen(PS_DOT, 1, kBlueRef);
        SelectObject(dc, p);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SetBkColor(dc, kRedRef);
        SetBkMode(dc, mode);
        Rectangle(dc, 10, 10, 21, 16);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(p);
        const Rect n{10, 10, 21, 16};
        expect_every_pixel([&](int x, int y, uint32_t got) -> std::string {
            const bool border = n.contains(x, y) && (x == n.left || x == n.right - 1 ||
                                                     y == n.top || y == n.bottom - 1);
            // The dots follow the parity of x + y on the screen rather than the distance from a
            // corner: (10,10) and (20,10) are on, while (20,15) is a gap. LineTo differs, as its
            // pattern starts with a dot at the first point whatever the parity.
            const bool on = ((x + y) & 1) == 0;
            const uint32_t gap = mode == OPAQUE ? kRed : kCanary;
            return got == (!border ? kCanary : on ? kBlue : gap) ? "" : "wrong";
        });
    }
}

TEST_F(RectangleTest, FailsOnAnUnknownContext) {
    EXPECT_FALSE(Rectangle(0, 0, 0, 10, 10));
    // A nonzero value that names no context must fail just as 0 does.
    EXPECT_FALSE(Rectangle(0xD123, 0, 0, 10, 10));
}

TEST_F(RectangleTest, FillRectCoversLeftTopAndExcludesRightBottomWhateverTheMode) {
    place_window({5, 6}, {{0, 0, kWidth, kHeight}});
    cut_hole({30, 30, 40, 40});
    WindowDc dc;
    HBRUSH b = CreateSolidBrush(kRedRef);
    SetROP2(dc, R2_XORPEN);  // FillRect copies the brush regardless
    const RECT r{20, 20, 60, 50};
    EXPECT_NE(FillRect(dc, &r, b), 0);
    // On the screen this is 25, 26, 65, 56, and column 64 and row 55 are filled, with no pixel
    // held back as in Rectangle without a pen.
    const Rect n = Rect{20, 20, 60, 50}.offset(5, 6);
    expect_every_pixel([&](int x, int y, uint32_t got) -> std::string {
        const uint32_t want = n.contains(x, y) && in_clip(x, y) ? kRed : kCanary;
        return got == want ? "" : "wrong";
    });

    fill_screen(kCanary);
    const RECT inverted{60, 50, 20, 20};
    // FillRect does not swap corners: an inverted rectangle counts as empty and succeeds without
    // drawing.
    EXPECT_NE(FillRect(dc, &inverted, b), 0);
    EXPECT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    EXPECT_EQ(FillRect(dc, nullptr, b), 0);
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_PEN))), 0);
    EXPECT_EQ(FillRect(0, &r, b), 0);
    // One look at the screen covers the five calls above, whether they succeeded or failed.
    expect_every_pixel([](int, int, uint32_t got) { return got == kCanary ? "" : "touched"; });
    // The brush was passed straight to FillRect and never selected, so it can be deleted without a
    // swap.
    DeleteObject(b);
}

}  // namespace
}  // namespace tav::testing
