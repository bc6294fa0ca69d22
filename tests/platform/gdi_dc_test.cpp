// Display contexts: the attributes of a fresh common context, the pool, release, the window
// geometry behind each context, and the call trace of the drawing calls.
#include <set>
#include <string>
#include <vector>

#include "base/trace.h"
#include "gdi/dc.h"
#include "gdi_fixture.h"

namespace tav::testing {
namespace {

using DcTest = GdiTest;

// Reads every attribute through the Windows calls, restoring as it goes.
void expect_fresh(HDC dc) {
    // Each setter returns the value it replaces, so one call checks the old attribute and leaves a
    // different one behind. Nothing is put back: the caller relies on the context being changed
    // afterwards.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(ANSI_VAR_FONT)), GetStockObject(SYSTEM_FONT));
    // These two are only read, so a caller that wants them changed must set them itself.
    EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // The previous position comes back packed in one value, x in the low word and y in the high
    // word.
    EXPECT_EQ(MoveTo(dc, 9, 9), static_cast<DWORD>(MAKELONG(0, 0)));
}

TEST_F(DcTest, EveryGetDcStartsFromTheDefaultAttributes) {
    HDC dc = GetDC(kWindow);
    ASSERT_NE(dc, 0);
    expect_fresh(dc);  // leaves every attribute changed
    // The fill mode and the raster operation are the two attributes that expect_fresh leaves
    // alone; without these lines a leak of either would go unnoticed.
    SetPolyFillMode(dc, WINDING);
    SetROP2(dc, R2_XORPEN);
    EXPECT_EQ(ReleaseDC(kWindow, dc), 1);
    dc = GetDC(kWindow);
    expect_fresh(dc);
    ReleaseDC(kWindow, dc);
}

// The wipe selects the black brush and never restores it; the polygon drawn through the next
// context must still get the white brush.
TEST_F(DcTest, TheWipesBlackBrushDoesNotLeakIntoTheNextContext) {
    HDC dc = GetDC(kWindow);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, kWidth, kHeight);
    ReleaseDC(kWindow, dc);
    expect_every_pixel([](int, int, uint32_t c) { return c == 0 ? "" : "not wiped black"; });

    dc = GetDC(kWindow);
    const POINT triangle[] = {{10, 10}, {100, 20}, {40, 90}};
    Polygon(dc, triangle, 3);
    ReleaseDC(kWindow, dc);
    EXPECT_EQ(at(45, 35), 0xFFFFFFu);  // inside: the white brush
    EXPECT_EQ(at(10, 10), 0u);         // a vertex: the black pen
}

TEST_F(DcTest, PoolHoldsSixteenContextsAndFreesThemOnRelease) {
    std::vector<HDC> held;
    // Takes every context in the pool, so that the next request has to fail.
    for (int i = 0; i < tav::gdi::kContextPoolSize; ++i) held.push_back(GetDC(kWindow));
    EXPECT_EQ(std::set<HDC>(held.begin(), held.end()).size(), held.size());
    EXPECT_EQ(std::set<HDC>(held.begin(), held.end()).count(0), 0u);
    EXPECT_EQ(GetDC(kWindow), 0);
    // The screen draws on the same pool as the windows and is refused as well.
    EXPECT_EQ(GetDC(0), 0);
    EXPECT_EQ(ReleaseDC(kWindow, held[5]), 1);
    const HDC again = GetDC(kWindow);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, held[5]);  // the old handle stays dead
    // Takes the place of the released handle so that the loop below gives back the whole pool,
    // each context once.
    held[5] = again;
    for (HDC dc : held) EXPECT_EQ(ReleaseDC(kWindow, dc), 1);
}

TEST_F(DcTest, ReleasedAndForeignHandlesFailCleanly) {
    const HDC dc = GetDC(kWindow);
    // A refused release must leave the context held, which the successful release on the next line
    // shows.
    EXPECT_EQ(ReleaseDC(kWindow + 2, dc), 0);  // not this window's context
    EXPECT_EQ(ReleaseDC(kWindow, dc), 1);
    EXPECT_EQ(ReleaseDC(kWindow, dc), 0);
    EXPECT_EQ(ReleaseDC(kWindow, 0), 0);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10));
    // The colour calls fail with 0xFFFFFFFF rather than 0, because 0 is a real colour, black.
    EXPECT_EQ(SetPixel(dc, 1, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPolyFillMode(dc), 0);
    EXPECT_EQ(SetPolyFillMode(dc, WINDING), 0);
    EXPECT_EQ(SetROP2(dc, R2_NOT), 0);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    EXPECT_EQ(SetTextColor(dc, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetBkColor(dc, 0), 0xFFFFFFFFu);
    // Handles of other kinds are never contexts.
    EXPECT_EQ(GetROP2(GetStockObject(WHITE_BRUSH)), 0);
    expect_every_pixel([](int, int, uint32_t c) { return c == kCanary ? "" : "touched"; });
}

TEST_F(DcTest, UnknownWindowsGetNoContextButTheScreenAlwaysDoes) {
    EXPECT_EQ(GetDC(0x0999), 0);
    // With no geometry callback no window can be placed, while the screen context does not depend
    // on one.
    tav::gdi::set_window_geometry(nullptr);
    EXPECT_EQ(GetDC(kWindow), 0);
    const HDC screen = GetDC(0);
    ASSERT_NE(screen, 0);
    EXPECT_EQ(SetPixel(screen, kWidth - 1, kHeight - 1, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(at(kWidth - 1, kHeight - 1), kRed);
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    tav::gdi::set_window_geometry(fake_geometry);
}

TEST_F(DcTest, EachGetDcReadsTheWindowsPlaceAfresh) {
    place_window({10, 20}, {{10, 20, 60, 70}});
    {
        WindowDc dc;
        SetPixel(dc, 0, 0, RGB(255, 0, 0));
        // The clip spans columns 10 to 59, its right edge being exclusive. Client x 50 lands on
        // screen column 10 + 50 = 60, the first one outside.
        EXPECT_EQ(SetPixel(dc, 50, 0, RGB(255, 0, 0)), 0xFFFFFFFFu);  // past the client area
    }
    place_window({30, 5}, {{30, 5, 80, 55}});
    {
        WindowDc dc;
        SetPixel(dc, 0, 0, RGB(0, 0, 255));
    }
    // One lookup for each GetDC: neither drawing nor releasing asks for the geometry again.
    EXPECT_EQ(fake_window().lookups, 2);
    EXPECT_EQ(at(10, 20), kRed);
    EXPECT_EQ(at(30, 5), kBlue);
}

TEST_F(DcTest, WindowContextStartsAtTheFrameAndIsNotTraced) {
    std::vector<std::string> lines;
    tav::trace::capture(&lines);
    place_window({12, 30}, {{12, 30, 100, 100}});
    // The frame's corner differs from the client's at (12, 30), so the pixel drawn at (0, 0) shows
    // which origin the context took.
    fake_window().whole_origin = {8, 10};
    fake_window().whole_clip.set({8, 10, 104, 104});
    const HDC dc = tav::gdi::get_dc(kWindow, true);
    ASSERT_NE(dc, 0);
    // Closed before SetPixel and ReleaseDC, so the empty record speaks for get_dc alone.
    tav::trace::close();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(at(8, 10), kRed);
    EXPECT_EQ(ReleaseDC(kWindow, dc), 1);
}

TEST_F(DcTest, ClipListsReachingPastTheScreenAreCutToIt) {
    // Both the origin and the clip list reach beyond the 160 by 120 screen on every side; drawing
    // must stay within the framebuffer's memory.
    place_window({-30, -30}, {{-100, -100, 1000, 1000}});
    WindowDc dc;
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(dc, -500, -500, 2000, 2000));
    expect_every_pixel([](int, int, uint32_t c) { return c == 0 ? "" : "not covered"; });
    // SetUp has already taken the earlier dirty area, so this one comes from the rectangle alone,
    // and it too must be cut to the screen.
    const Rect dirty = tav::gdi::screen().take_dirty();
    EXPECT_EQ(dirty.right - dirty.left, kWidth);
    EXPECT_EQ(dirty.bottom - dirty.top, kHeight);
}

TEST_F(DcTest, DrawingCallsAreTracedWithTheirArguments) {
    std::vector<std::string> lines;
    tav::trace::capture(&lines);
    const HDC dc = GetDC(kWindow);
    // Fetched once and reused, so that GetStockObject appears a single time in the trace.
    const HGDIOBJ brush = GetStockObject(BLACK_BRUSH);
    const HGDIOBJ white = SelectObject(dc, brush);
    const POINT pts[] = {{1, 2}, {-3, 4}, {5, 6}};
    Polygon(dc, pts, 3);
    const RECT r{1, 2, 3, 4};
    FillRect(dc, &r, brush);
    ReleaseDC(kWindow, dc);
    // The trace writes into the local vector, so it has to be closed before the vector goes out of
    // scope.
    tav::trace::close();
    const std::string h = std::to_string(dc), b = std::to_string(brush);
    // Handles are written in decimal, so kWindow, 0x42, appears as 66. The other handles vary and
    // are filled in from the values the calls returned.
    const std::vector<std::string> want = {
        "GetDC(66) = " + h,
        "GetStockObject(4) = " + b,
        "SelectObject(" + h + ", " + b + ") = " + std::to_string(white),
        "Polygon(" + h + ", [(1,2), (-3,4), (5,6)], 3) = 1",
        "FillRect(" + h + ", {1,2,3,4}, " + b + ") = 1",
        "ReleaseDC(66, " + h + ") = 1",
    };
    EXPECT_EQ(lines, want);
}

TEST(FramebufferTest, ResizeClearsToBlackAndMarksEverythingDirty) {
    tav::gdi::Framebuffer fb;
    fb.resize(4, 3);
    // This pixel lies inside both the old 4 by 3 and the new 5 by 2 size, so a resize that kept
    // old contents would show it.
    fb.row(1)[2] = 0x123456;
    // Empties the dirty area, so that the one read later can only come from the second resize.
    fb.take_dirty();
    fb.resize(5, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(fb.at(x, y), 0u);
    }
    const Rect d = fb.take_dirty();
    EXPECT_EQ(d.right, 5);
    EXPECT_EQ(d.bottom, 2);
    // One negative side makes the whole framebuffer empty: the height becomes 0 too, although 7
    // was asked for.
    fb.resize(-1, 7);
    EXPECT_EQ(fb.width(), 0);
    EXPECT_EQ(fb.height(), 0);
    // Each call must return the same object, since the drawing code and the tests share one
    // screen.
    EXPECT_EQ(&tav::gdi::screen(), &tav::gdi::screen());
}

}  // namespace
}  // namespace tav::testing
