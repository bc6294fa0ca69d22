// Lines, pixels and the binary raster operations.
#include <cmath>
#include <cstdlib>

#include "gdi_fixture.h"

namespace tav::testing {
namespace {

// Draws lines and single pixels into a fake window and compares the framebuffer with results
// worked out separately in the test. The background is a known colour, so untouched pixels can be
// told from drawn ones. draw_line and expect_line take the same client coordinates and expect_line
// adds the window origin itself, so the window must not move between the two calls. The other
// tests read back the current position, the dot pattern, single pixels and the result of each
// drawing mode.
class LineTest : public GdiTest {
protected:
    // Draws one line with a blue 1-pixel pen.
    static void draw_line(int x0, int y0, int x1, int y1, int pen_style = PS_SOLID, int width = 1) {
        WindowDc dc;
        HPEN p = CreatePen(pen_style, width, kBlueRef);
        SelectObject(dc, p);
        MoveTo(dc, x0, y0);
        EXPECT_TRUE(LineTo(dc, x1, y1));
        // DeleteObject refuses a pen that a context still holds, so the stock pen has to go in
        // first.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(p);
    }

    // One pen pixel at every major step from the start up to, not including, the end; each
    // within half a pixel of the exact line; nothing anywhere else. Steps off the visible area
    // are not looked at.
    static void expect_line(int x0, int y0, int x1, int y1) {
        const Point o = fake_window().origin;
        x0 += o.x, x1 += o.x, y0 += o.y, y1 += o.y;
        // A tie counts as x-major, so a 40 by 40 diagonal is walked column by column.
        const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
        const int len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        const int step = (x_major ? x1 - x0 : y1 - y0) < 0 ? -1 : 1;
        const int start = x_major ? x0 : y0;
        const int across = x_major ? kHeight : kWidth;
        for (int i = 0; i <= len; ++i) {
            const int m = start + i * step;
            if (m < 0 || m >= (x_major ? kWidth : kHeight)) continue;
            // The position across the line at step i: from (80,60) to (120,77), step 10 gives 60 +
            // 10 * 17 / 40 = 64.25. A line of no length has to skip the division by len.
            const double minor =
                len == 0 ? (x_major ? y0 : x0)
                         : (x_major ? y0 : x0) + double(i) * (x_major ? y1 - y0 : x1 - x0) / len;
            if (minor < 0.5 || minor > across - 1.5) continue;  // its pixel may lie off the screen
            int count = 0;
            for (int n = 0; n < across; ++n) {
                const int x = x_major ? m : n, y = x_major ? n : m;
                if (at(x, y) != kBlue) continue;
                ++count;
                // Worked out again from the pixel found, and in double before multiplying, since
                // the product of two large spans can overflow an int. From (80,60) to (120,77), x
                // = 100 gives exactly 68.5, so rows 68 and 69 both pass; the 1e-9 absorbs rounding
                // in such ties.
                const double exact = x_major ? y0 + double(x - x0) * (y1 - y0) / (x1 - x0)
                                             : x0 + double(y - y0) * (x1 - x0) / (y1 - y0);
                EXPECT_LE(std::abs((x_major ? y : x) - exact), 0.5 + 1e-9) << x << "," << y;
            }
            // The scan ran across the whole screen, so a second blue pixel beside the line fails
            // too. Step len is the end point and must hold none; for a zero-length line it is the
            // sole step.
            EXPECT_EQ(count, i < len ? 1 : 0) << "step " << i << " of " << len;
        }
    }
};

TEST_F(LineTest, LineToStopsBeforeItsEndPointInEveryDirection) {
    // Covers the axes, the diagonals, a slope in each of the eight octants, and lines of length
    // one and zero.
    const Point ends[] = {{40, 0},   {40, 17},  {40, 40},  {17, 40},   {0, 40},    {-17, 40},
                          {-40, 40}, {-40, 17}, {-40, 0},  {-40, -17}, {-40, -40}, {-17, -40},
                          {0, -40},  {17, -40}, {40, -40}, {40, -17},  {1, 0},     {0, 0}};
    for (const Point& e : ends) {
        SCOPED_TRACE(::testing::Message() << "to (" << e.x << "," << e.y << ")");
        fill_screen(kCanary);
        draw_line(80, 60, 80 + e.x, 60 + e.y);
        expect_line(80, 60, 80 + e.x, 60 + e.y);
        int written = 0;
        expect_every_pixel([&](int, int, uint32_t c) -> std::string {
            written += c == kBlue;
            return c == kBlue || c == kCanary ? "" : "unexpected colour";
        });
        // expect_line looks only at steps between the two ends, so this total catches pixels
        // beyond them: 40 are due for (40,17) and none for (0,0).
        EXPECT_EQ(written, std::max(std::abs(e.x), std::abs(e.y)));
    }
}

TEST_F(LineTest, ClippingKeepsExactlyTheVisiblePixelsOfTheLine) {
    struct Seg {
        int x0, y0, x1, y1;
    };
    // The first segment spans 65535 by 61000, and the product of those two does not fit in a
    // signed 32-bit integer.
    const Seg segs[] = {{-32768, -30000, 32767, 31000},
                        {5, 200, 150, -90},
                        {-1000, 61, 1000, 59},
                        {77, -32768, 83, 32767}};
    for (const Seg& s : segs) {
        SCOPED_TRACE(::testing::Message() << s.x0 << "," << s.y0 << " " << s.x1 << "," << s.y1);
        fill_screen(kCanary);
        place_window({0, 0}, {{0, 0, kWidth, kHeight}});
        draw_line(s.x0, s.y0, s.x1, s.y1);
        expect_line(s.x0, s.y0, s.x1, s.y1);
        // The unclipped picture is copied because the next fill_screen wipes it.
        std::vector<uint32_t> whole(tav::gdi::screen().data(),
                                    tav::gdi::screen().data() + kWidth * kHeight);
        fill_screen(kCanary);
        place_window({0, 0}, {{10, 10, 150, 110}});
        cut_hole({50, 20, 110, 90});
        draw_line(s.x0, s.y0, s.x1, s.y1);
        expect_every_pixel([&](int x, int y, uint32_t c) -> std::string {
            // Clipping must not disturb the rounding: a line restarted at the clip edge could
            // change rows at a different column than the whole line does.
            const uint32_t want = in_clip(x, y) ? whole[size_t(y * kWidth + x)] : kCanary;
            return c == want ? "" : "differs from the unclipped line";
        });
    }
}

TEST_F(LineTest, MoveToAndLineToKeepTheCurrentPosition) {
    WindowDc dc;
    // MoveTo returns the position it replaces, x in the low word and y in the high word; a new
    // context starts at (0,0).
    EXPECT_EQ(MoveTo(dc, 12, -3), static_cast<DWORD>(MAKELONG(0, 0)));
    EXPECT_TRUE(LineTo(dc, 30, 40));
    EXPECT_EQ(MoveTo(dc, 1, 2), static_cast<DWORD>(MAKELONG(30, 40)));
    SelectObject(dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(LineTo(dc, 7, 8));  // draws nothing, moves all the same
    EXPECT_EQ(MoveTo(dc, 0, 0), static_cast<DWORD>(MAKELONG(7, 8)));
    EXPECT_FALSE(LineTo(0, 1, 1));
    // Zero is also what a successful move away from (0,0) returns, so this value alone does not
    // tell failure from success.
    EXPECT_EQ(MoveTo(0, 1, 1), 0u);
}

TEST_F(LineTest, WidePensAreDrawnOnePixelWide) {
    draw_line(10, 50, 150, 70, PS_SOLID, 5);
    expect_line(10, 50, 150, 70);
}

TEST_F(LineTest, DottedPenSkipsEveryOtherPixelAndFillsGapsOnlyWhenOpaque) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        fill_screen(kCanary);
        WindowDc dc;
        HPEN p = CreatePen(PS_DOT, 1, kBlueRef);
        SelectObject(dc, p);
        SetBkMode(dc, mode);
        SetBkColor(dc, kRedRef);
        MoveTo(dc, 10, 5);
        LineTo(dc, 30, 5);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(p);
        expect_every_pixel([&](int x, int y, uint32_t c) -> std::string {
            // The end point is left out as with a solid pen, so x runs from 10 to 29: ten dots at
            // even distances from the start and ten gaps.
            if (y != 5 || x < 10 || x >= 30) return c == kCanary ? "" : "outside the line";
            const uint32_t gap = mode == OPAQUE ? kRed : kCanary;
            return c == ((x - 10) % 2 == 0 ? kBlue : gap) ? "" : "wrong dot";
        });
    }
}

TEST_F(LineTest, SetPixelAndGetPixelGoThroughTheOriginAndTheClipList) {
    place_window({20, 10}, {{20, 10, 100, 80}});
    cut_hole({40, 30, 50, 40});
    WindowDc dc;
    EXPECT_EQ(SetPixel(dc, 3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    // A COLORREF keeps red in its low byte while a framebuffer pixel keeps it in the high one, so
    // 0x030201 is stored as 0x010203.
    EXPECT_EQ(at(23, 14), 0x010203u);
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    // In the hole, left of the client area, and past the screen: nothing read or written.
    for (const Point& p : {Point{25, 25}, Point{-1, 0}, Point{500, 5}}) {
        // With the origin at (20,10) the three points land on (45,35), (19,10) and (520,15).
        EXPECT_EQ(SetPixel(dc, p.x, p.y, RGB(9, 9, 9)), 0xFFFFFFFFu);
        EXPECT_EQ(GetPixel(dc, p.x, p.y), 0xFFFFFFFFu);
    }
    SetROP2(dc, R2_XORPEN);  // SetPixel ignores the drawing mode
    EXPECT_EQ(SetPixel(dc, 5, 5, RGB(0, 0, 255)), RGB(0, 0, 255));
    // Had the XOR mode applied, blue over the green canary would have given 0x00FFFF.
    EXPECT_EQ(at(25, 15), kBlue);
    EXPECT_EQ(SetPixel(0, 1, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(0, 1, 1), 0xFFFFFFFFu);
    int written = 0;
    expect_every_pixel([&](int, int, uint32_t c) {
        written += c != kCanary;
        return "";
    });
    // Just the pixels at (23,14) and (25,15); the refused calls must leave no trace.
    EXPECT_EQ(written, 2);
}

// All sixteen drawing modes, stated as Windows names them, for pen and brush output.
TEST_F(LineTest, AllSixteenRasterOperations) {
    using Op = uint32_t (*)(uint32_t p, uint32_t d);
    const struct {
        int mode;
        Op op;
    } modes[] = {
        {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
        {R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(d | p); }},
        {R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return d & ~p; }},
        {R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }},
        {R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }},
        {R2_NOT, [](uint32_t, uint32_t d) { return ~d; }},
        {R2_XORPEN, [](uint32_t p, uint32_t d) { return d ^ p; }},
        {R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(d & p); }},
        {R2_MASKPEN, [](uint32_t p, uint32_t d) { return d & p; }},
        {R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(d ^ p); }},
        {R2_NOP, [](uint32_t, uint32_t d) { return d; }},
        {R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return d | ~p; }},
        {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
        {R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }},
        {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return d | p; }},
        {R2_WHITE, [](uint32_t, uint32_t) { return ~0u; }},
    };
    // The top bytes 0x3C and 0xA5 alone pair pen and destination bits in all four combinations, so
    // no two modes give the same pixel. R2_XORPEN, for example, gives 0x9999FF.
    const uint32_t colour = 0x3C5AF0, dest = 0xA5C30F;  // framebuffer pixels
    for (const auto& m : modes) {
        SCOPED_TRACE(::testing::Message() << "mode " << m.mode);
        fill_screen(dest);
        WindowDc dc;
        EXPECT_EQ(SetROP2(dc, m.mode), R2_COPYPEN);
        EXPECT_EQ(GetROP2(dc), m.mode);
        HPEN pen = CreatePen(PS_SOLID, 1, tav::gdi::colorref_from_pixel(colour));
        HBRUSH brush = CreateSolidBrush(tav::gdi::colorref_from_pixel(colour));
        SelectObject(dc, pen);
        MoveTo(dc, 10, 10);
        LineTo(dc, 20, 10);
        // With no pen, the rectangle shows the brush alone. It also lies below the line, so no
        // pixel is combined twice, which under XOR would restore the background.
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, brush);
        Rectangle(dc, 10, 20, 21, 31);
        // The inverting operations also set the unused top byte: ~0u has to become 0xFFFFFF before
        // it can match a pixel.
        const uint32_t want = m.op(colour, dest) & 0xFFFFFF;
        EXPECT_EQ(at(15, 10), want) << "pen";
        EXPECT_EQ(at(15, 25), want) << "brush";
        EXPECT_EQ(at(20, 10), dest);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(brush);
    }
    WindowDc dc;
    // Valid modes run from 1 to 16, so these are the nearest values outside. Each returns 0 and
    // leaves the current mode alone.
    EXPECT_EQ(SetROP2(dc, 0), 0);
    EXPECT_EQ(SetROP2(dc, 17), 0);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
}

}  // namespace
}  // namespace tav::testing
