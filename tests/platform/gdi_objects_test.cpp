// Pens, brushes and fonts: stock objects and their colours, creation, selection and deletion,
// and handles that never stand for an object of another kind.
#include <set>
#include <vector>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi_fixture.h"

namespace tav::testing {
namespace {

using ObjectTest = GdiTest;

// Each brush fills its own 10-pixel square, placed by its id, so brush 4 covers x = 40 to 49 and
// is sampled at 45. The null brush still reports success but must leave the canary showing.
TEST_F(ObjectTest, StockBrushesHaveTheWindowsColours) {
    const struct {
        int id;
        uint32_t pixel;
    } brushes[] = {{WHITE_BRUSH, 0xFFFFFF},  {LTGRAY_BRUSH, 0xC0C0C0}, {GRAY_BRUSH, 0x808080},
                   {DKGRAY_BRUSH, 0x404040}, {BLACK_BRUSH, 0x000000},  {NULL_BRUSH, kCanary}};
    WindowDc dc;
    for (const auto& b : brushes) {
        const RECT r{int16_t(b.id * 10), 0, int16_t(b.id * 10 + 10), 10};
        EXPECT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(b.id))), 0);
        EXPECT_EQ(at(b.id * 10 + 5, 5), b.pixel) << "brush " << b.id;
    }
}

TEST_F(ObjectTest, StockPensDrawWhiteBlackAndNothing) {
    const struct {
        int id;
        uint32_t pixel;
    } pens[] = {{WHITE_PEN, 0xFFFFFF}, {BLACK_PEN, 0x000000}, {NULL_PEN, kCanary}};
    WindowDc dc;
    for (const auto& p : pens) {
        SelectObject(dc, GetStockObject(p.id));
        // The id doubles as the row, which keeps the three lines apart.
        MoveTo(dc, 0, p.id);
        LineTo(dc, 10, p.id);
        EXPECT_EQ(at(5, p.id), p.pixel) << "pen " << p.id;
    }
}

// Asks for each id twice to show that the handle is stable, and gathers the handles in a set,
// where two ids sharing one would make the count fall below 15.
TEST_F(ObjectTest, StockIdsGiveStableDistinctHandlesAndOthersNone) {
    std::set<HGDIOBJ> seen;
    for (int id : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                   WHITE_PEN, BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT,
                   SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
        const HGDIOBJ h = GetStockObject(id);
        EXPECT_NE(h, 0) << id;
        EXPECT_EQ(GetStockObject(id), h);
        seen.insert(h);
    }
    EXPECT_EQ(seen.size(), 15u);
    // 9 and 15 are gaps between the ids listed above, and 17 is just past the last of them.
    for (int id : {-1, 9, 15, 17, 1000}) EXPECT_EQ(GetStockObject(id), 0) << id;
}

TEST_F(ObjectTest, SelectObjectSwapsWithinOneKindOnly) {
    WindowDc dc;
    const HPEN pen = CreatePen(PS_SOLID, 1, kBlueRef);
    const HBRUSH brush = CreateSolidBrush(kRedRef);
    // SelectObject returns the object it replaces, so these first three calls also pin down what a
    // new context holds: black pen, white brush, system font.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT)), GetStockObject(SYSTEM_FONT));
    // The brush and font selected in between have not displaced the pen, which comes back here.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(GRAY_BRUSH)), brush);
    // Handles that are no object, or a context, select nothing and change nothing.
    EXPECT_EQ(SelectObject(dc, 0), 0);
    EXPECT_EQ(SelectObject(dc, 0xA0FF), 0);
    EXPECT_EQ(SelectObject(dc, static_cast<HGDIOBJ>(HDC{dc})), 0);
    // Getting the white pen back proves that the three refused calls left the selection as it was.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(WHITE_PEN));
    // A pen is not a brush.
    const RECT r{0, 0, 5, 5};
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(pen)), 0);
    // Deletion succeeds because both objects were swapped out of the context above.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(ObjectTest, CreatePenAcceptsSolidDotAndNullStylesOnly) {
    for (int style : {PS_SOLID, PS_DOT, PS_NULL}) {
        const HPEN p = CreatePen(style, 0, 0);
        EXPECT_NE(p, 0) << style;
        EXPECT_TRUE(DeleteObject(p));
    }
    // A refused style returns 0, so there is nothing to delete.
    for (int style : {1, 3, 4, 6, -1}) EXPECT_EQ(CreatePen(style, 1, 0), 0) << style;
}

TEST_F(ObjectTest, DeleteKeepsStockAndSelectedObjectsAndForgetsTheRest) {
    WindowDc dc;
    const HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success but does nothing: the handle stays the same and
    // still fills with black.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
    const RECT r{0, 0, 4, 4};
    EXPECT_NE(FillRect(dc, &r, static_cast<HBRUSH>(black)), 0);
    EXPECT_EQ(at(1, 1), 0u);

    const HBRUSH brush = CreateSolidBrush(kRedRef);
    SelectObject(dc, brush);
    EXPECT_FALSE(DeleteObject(brush));  // still selected: kept
    // The refused deletion must leave the brush usable, so the rectangle still comes out red.
    EXPECT_TRUE(Rectangle(dc, 10, 10, 20, 20));
    EXPECT_EQ(at(15, 15), kRed);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
    // Once deleted, the handle is dead: a second deletion, a selection and a fill are each
    // refused.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(dc, brush), 0);
    EXPECT_EQ(FillRect(dc, &r, brush), 0);
    EXPECT_FALSE(DeleteObject(0));
    EXPECT_FALSE(DeleteObject(0x7777));

    // The next brush does not take the deleted one's handle.
    const HBRUSH next = CreateSolidBrush(kBlueRef);
    // If the handle came back at once, an old copy of it would silently name the new brush.
    EXPECT_NE(next, brush);
    EXPECT_TRUE(DeleteObject(next));
}

// Each live context holds what it has selected: the object goes only once the last of them has
// let go of it, by selecting another or by being released.
TEST_F(ObjectTest, DeleteWaitsForEveryContextThatHoldsTheObject) {
    const HPEN pen = CreatePen(PS_SOLID, 1, kRedRef);
    {
        WindowDc first;
        {
            WindowDc second;
            SelectObject(first, pen);
            SelectObject(second, pen);
            SelectObject(first, pen);  // selected again: still one hold
            // One change of selection must end the first context's hold. Had selecting the pen
            // twice counted as two holds, the deletion after the inner block would fail.
            SelectObject(first, GetStockObject(BLACK_PEN));
            EXPECT_FALSE(DeleteObject(pen));  // the second still holds it
        }
        EXPECT_TRUE(DeleteObject(pen));  // released with the second
        EXPECT_EQ(SelectObject(first, pen), 0);
    }
    // A slot used again starts without holds.
    const HPEN next = CreatePen(PS_SOLID, 1, kBlueRef);
    // A hold left over from the earlier pen would make this deletion return false.
    EXPECT_TRUE(DeleteObject(next));
}

TEST_F(ObjectTest, AFullTableFailsAndEmptiesAgain) {
    std::vector<HBRUSH> made;
    // The limit of 1000 ends the loop if creation never fails; made then holds 1000 brushes and
    // the EXPECT_LT below reports it.
    for (HBRUSH b; (b = CreateSolidBrush(0)) != 0 && made.size() < 1000;) made.push_back(b);
    EXPECT_GT(made.size(), 100u);
    EXPECT_LT(made.size(), 1000u);
    EXPECT_EQ(std::set<HBRUSH>(made.begin(), made.end()).size(), made.size());
    for (HBRUSH b : made) EXPECT_TRUE(DeleteObject(b));
    // Creation works again once the slots have been given back.
    EXPECT_NE(CreateSolidBrush(0), 0);
}

TEST_F(ObjectTest, FontsAreObjectsOfTheirOwnKind) {
    const HFONT made = tav::gdi::create_font_object(42);
    ASSERT_NE(made, 0);
    int payload = 0;
    // font_payload returns the number the font was created with, 42 here. A stock font carries its
    // own stock id instead, and a handle of another kind yields false.
    EXPECT_TRUE(tav::gdi::font_payload(made, &payload));
    EXPECT_EQ(payload, 42);
    EXPECT_TRUE(
        tav::gdi::font_payload(static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)), &payload));
    EXPECT_EQ(payload, ANSI_VAR_FONT);
    EXPECT_FALSE(tav::gdi::font_payload(static_cast<HFONT>(GetStockObject(WHITE_BRUSH)), &payload));
    WindowDc dc;
    EXPECT_EQ(SelectObject(dc, made), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(tav::gdi::find_dc(dc)->font, made);
    // Fonts follow the same rule as pens and brushes: no deletion while a context holds them.
    EXPECT_FALSE(DeleteObject(made));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(made));
}

}  // namespace
}  // namespace tav::testing
