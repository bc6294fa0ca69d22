// The scroll bar control and the scroll calls: the position kept in its range, the codes sent
// for the arrows, the shaft, the thumb and the keys, and where the thumb is drawn.
#include "base/trace.h"
#include "control_fixture.h"
#include "user/core/focus.h"

namespace tav::testing {
namespace {

// A bar 149 x 17: arrow boxes of 17 at both ends and a thumb of 17 whose start travels 100
// pixels, from 16 (at the minimum) to 116 (at the maximum), one pixel a unit of 0..100.
constexpr int kLength = 149, kThick = 17, kTrackStart = 16, kId = 203;

// Makes its bars in one fixed size, so that the pixel positions used by the tests follow from the
// constants above.
class ScrollBarTest : public ControlTest {
protected:
    // SBS_HORZ is zero and cannot be tested as a bit, so the direction is read from SBS_VERT; a
    // vertical bar swaps length and thickness.
    HWND bar(DWORD style = SBS_HORZ) {
        bool vert = (style & SBS_VERT) != 0;
        int w = vert ? kThick : kLength, h = vert ? kLength : kThick;
        return make("scrollbar", "", style, 10, 10, w, h, kId);
    }
    // Leaves the bar at `pos`, painted, with the log cleared.
    static void place(HWND h, int pos) {
        SetScrollPos(h, SB_CTL, pos, TRUE);
        pump();
        parent_log().clear();
    }
    // A column that is black on all 17 rows is the edge of a box. The bare shaft is black in its
    // first and last rows alone, so a column of it fails at y = 1.
    static bool thumb_edge_at(HWND h, int x) {
        for (int y = 0; y < kThick; ++y)
            if (pixel(h, x, y) != kBlack) return false;
        return true;
    }
};

TEST_F(ScrollBarTest, PositionStaysWithinTheRange) {
    HWND h = bar();
    int lo = -1, hi = -1;
    GetScrollRange(h, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 0);

    // The position was 0, below the new minimum, so it must move to 10 without a call to
    // SetScrollPos.
    SetScrollRange(h, SB_CTL, 10, 200, FALSE);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 10) << "the range moves the position into it";
    struct Case {
        int set, previous, kept;
    };
    // Each row's previous value is what the row before it kept, so the rows cannot be reordered on
    // their own. 9 and -5 are raised to 10, and 201 is lowered to 200.
    const Case cases[] = {
        {100, 10, 100}, {9, 100, 10}, {201, 10, 200}, {-5, 200, 10}, {150, 10, 150}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetScrollPos(h, SB_CTL, c.set, TRUE), c.previous) << c.set;
        EXPECT_EQ(GetScrollPos(h, SB_CTL), c.kept) << c.set;
    }
    // The position is 150 at this point, so the narrower range pulls it down to 100.
    SetScrollRange(h, SB_CTL, 0, 100, TRUE);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 100);
    tav::user::ScrollState state;
    ASSERT_TRUE(tav::user::scroll_bar_state(h, &state));
    EXPECT_EQ(state.min, 0);
    EXPECT_EQ(state.max, 100);
    EXPECT_EQ(state.pos, 100);
}

TEST_F(ScrollBarTest, OnlyScrollBarControlsAnswer) {
    HWND h = bar();
    SetScrollPos(h, SB_CTL, 40, FALSE);
    HWND button = make("button", "b", BS_PUSHBUTTON, 10, 40, 40, 20, 1);
    for (HWND target : {h, button, parent_}) {
        // SB_HORZ asks for a window's own bar, which is a different thing from the control, and
        // SB_CTL is meaningless for a button or the parent. Every pairing here must therefore
        // answer with zeros.
        int bar_kind = target == h ? SB_HORZ : SB_CTL;
        EXPECT_EQ(SetScrollPos(target, bar_kind, 5, FALSE), 0);
        EXPECT_EQ(GetScrollPos(target, bar_kind), 0);
        // Starting from -1 shows that the call writes both values even when it has no range to
        // report.
        int lo = -1, hi = -1;
        SetScrollRange(target, bar_kind, 3, 4, FALSE);
        GetScrollRange(target, bar_kind, &lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
    }
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 40) << "an SB_HORZ call changed the control";
    tav::user::ScrollState state;
    EXPECT_FALSE(tav::user::scroll_bar_state(button, &state));
}

TEST_F(ScrollBarTest, CallsAreTraced) {
    HWND h = bar();
    std::vector<std::string> lines;
    tav::trace::capture(&lines);
    SetScrollRange(h, SB_CTL, 10, 200, FALSE);
    SetScrollPos(h, SB_CTL, 250, TRUE);
    GetScrollPos(h, SB_CTL);
    int lo = 0, hi = 0;
    GetScrollRange(h, SB_CTL, &lo, &hi);
    tav::trace::close();
    const std::string id = std::to_string(h);
    // The 2 is SB_CTL. The position is traced as it was asked for, 250, with the previous one, 10,
    // as the result; the next line shows that 200 was kept. The range is traced with the values
    // handed back.
    const std::vector<std::string> want = {
        "SetScrollRange(" + id + ", 2, 10, 200, 0)",
        "SetScrollPos(" + id + ", 2, 250, 1) = 10",
        "GetScrollPos(" + id + ", 2) = 200",
        "GetScrollRange(" + id + ", 2, 10, 200)",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(ScrollBarTest, ClicksOnTheArrowsAndTheShaft) {
    struct Case {
        const char* name;
        int x;
        int code;
    };
    // The thumb at 50 covers 66..82.
    const Case cases[] = {
        {"left arrow", 5, SB_LINEUP},
        {"right arrow", kLength - 3, SB_LINEDOWN},
        {"shaft left of the thumb", 30, SB_PAGEUP},
        {"shaft right of the thumb", 120, SB_PAGEDOWN},
        {"just left of the thumb", 65, SB_PAGEUP},
        {"just right of the thumb", 83, SB_PAGEDOWN},
    };
    HWND h = bar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(h, 50);
        click(h, c.x, 8);
        // The press sends the code and the release SB_ENDSCROLL, once each.
        EXPECT_NOTIFICATIONS(hscroll(h, c.code), hscroll(h, SB_ENDSCROLL));
        // The control just reports what was clicked. Moving the thumb is left to the parent, and
        // this one does nothing.
        EXPECT_EQ(GetScrollPos(h, SB_CTL), 50) << "the bar moved itself";
        EXPECT_EQ(tav::user::capture_window(), 0);
    }
}

TEST_F(ScrollBarTest, ThumbDragTracksThePointerAndReleaseGivesTheFinalPosition) {
    HWND h = bar();
    place(h, 50);
    press(h, 70, 8);  // 4 pixels into the thumb
    EXPECT_EQ(tav::user::capture_window(), h);
    // The thumb keeps its distance of 4 from the pointer: 80 - 4 = 76 is its start, and 76 - 16
    // gives position 60. The next move gives 95 - 4 - 16 = 75, though y = 30 is already below the
    // bar.
    drag(h, 80, 8);
    drag(h, 95, 30);
    EXPECT_TRUE(thumb_edge_at(h, kTrackStart + 75)) << "the thumb is drawn where it is held";
    release(h, 95, 30);
    EXPECT_NOTIFICATIONS(hscroll(h, SB_THUMBTRACK, 60), hscroll(h, SB_THUMBTRACK, 75),
                         hscroll(h, SB_THUMBPOSITION, 75), hscroll(h, SB_ENDSCROLL));
    // A drag changes the picture and the notifications but not the stored position, which is why
    // the thumb returns to 50 after the release.
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 50);
    EXPECT_EQ(tav::user::capture_window(), 0);
    pump();
    EXPECT_TRUE(thumb_edge_at(h, kTrackStart + 50)) << "the thumb went back to the position";
}

TEST_F(ScrollBarTest, ThumbDraggedFarOffTheBarSnapsBackUntilThePointerComesNear) {
    HWND h = bar();
    place(h, 50);
    press(h, 70, 8);
    drag(h, 80, 8);
    drag(h, 80, kThick * 4 - 1);  // three thicknesses below the bar's last row: still near
    // The bar's last row is 16, so y = 67 is 51 pixels away, exactly three thicknesses, and still
    // near. y = 68 is the first row too far.
    drag(h, 80, kThick * 4);
    EXPECT_TRUE(thumb_edge_at(h, kTrackStart + 50)) << "drawn back where the drag started";
    // Above the bar the distance counts from row 0, so -51 is near and gives 90 - 4 - 16 = 70; -52
    // goes back to 50.
    drag(h, 90, -kThick * 3);  // near again, above the bar
    drag(h, 90, -kThick * 3 - 1);
    release(h, 90, -kThick * 3 - 1);
    // The move to y = 67 leaves the position at 60 and is reported all the same, hence 60 twice.
    // Letting go while too far away gives 50, the position from before the drag.
    EXPECT_NOTIFICATIONS(hscroll(h, SB_THUMBTRACK, 60), hscroll(h, SB_THUMBTRACK, 60),
                         hscroll(h, SB_THUMBTRACK, 50), hscroll(h, SB_THUMBTRACK, 70),
                         hscroll(h, SB_THUMBTRACK, 50), hscroll(h, SB_THUMBPOSITION, 50),
                         hscroll(h, SB_ENDSCROLL));
}

TEST_F(ScrollBarTest, DragBeyondTheEndsClampsToTheRange) {
    HWND h = bar();
    SetScrollRange(h, SB_CTL, 10, 200, FALSE);
    place(h, 100);
    int grab = kTrackStart + 50 + 8;  // the middle of the thumb at 100 of 10..200
    // Position 100 lies 90 of 190 units along, so the thumb starts about 47 pixels into its
    // travel, near x = 63, and x = 74 is on it.
    press(h, grab, 8);
    // Far past the ends along the bar is no reason to snap back as it is far to the side: the
    // position stops at 10 and then at 200.
    drag(h, -300, 8);
    drag(h, 500, 8);
    release(h, 500, 8);
    EXPECT_NOTIFICATIONS(hscroll(h, SB_THUMBTRACK, 10), hscroll(h, SB_THUMBTRACK, 200),
                         hscroll(h, SB_THUMBPOSITION, 200), hscroll(h, SB_ENDSCROLL));
}

TEST_F(ScrollBarTest, ThumbPlacesThePositionLinearlyBetweenTheArrows) {
    HWND h = bar();
    struct Case {
        int pos, start;
    };
    // The last row writes the end of the travel another way: 149 - 34 + 1 = 116, the same as 16 +
    // 100. The extra pixel is the border that thumb and arrow box share.
    const Case cases[] = {
        {0, kTrackStart}, {37, kTrackStart + 37}, {100, kLength - 2 * kThick + 1}};
    for (const Case& c : cases) {
        place(h, c.pos);
        EXPECT_TRUE(thumb_edge_at(h, c.start)) << c.pos;
        EXPECT_TRUE(thumb_edge_at(h, c.start + kThick - 1)) << c.pos;
        EXPECT_EQ(pixel(h, c.start + kThick / 2, kThick / 2), kFace) << c.pos;
    }
    // The last case left the thumb at 116..132, so x = 40 shows the bare shaft.
    EXPECT_EQ(pixel(h, 40, 8), kFace) << "the shaft";
    EXPECT_EQ(pixel(h, 40, 0), kBlack) << "the outline";
    EXPECT_EQ(pixel(h, 40, kThick - 1), kBlack);
}

TEST_F(ScrollBarTest, Keys) {
    struct Case {
        int vk, code;
    };
    const Case cases[] = {{VK_LEFT, SB_LINEUP},   {VK_UP, SB_LINEUP},    {VK_RIGHT, SB_LINEDOWN},
                          {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN},
                          {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
    HWND h = bar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        parent_log().clear();
        // Sends both the key's press and its release, which together must give the code and a
        // single SB_ENDSCROLL. The bar stays at 0 throughout, so a code is sent even where there
        // is nothing left to scroll.
        key(h, c.vk);
        EXPECT_NOTIFICATIONS(hscroll(h, c.code), hscroll(h, SB_ENDSCROLL));
    }
    parent_log().clear();
    // A key that does not scroll must send nothing, not even SB_ENDSCROLL.
    key(h, VK_TAB);
    EXPECT_NOTIFICATIONS();
}

TEST_F(ScrollBarTest, VerticalBarSendsVScroll) {
    HWND h = bar(SBS_VERT);
    place(h, 50);
    // y = 146 is in the arrow box at the lower end; y = 41 on the next line is above the thumb,
    // which starts at 66 for position 50.
    click(h, 8, kLength - 3);
    click(h, 8, kTrackStart + 25);
    EXPECT_NOTIFICATIONS(vscroll(h, SB_LINEDOWN), vscroll(h, SB_ENDSCROLL), vscroll(h, SB_PAGEUP),
                         vscroll(h, SB_ENDSCROLL));
}

TEST_F(ScrollBarTest, HeldShaftRepeatsUntilTheThumbReachesThePointer) {
    HWND h = bar();
    // A parent that moves the bar, as a dialog does.
    parent_hook() = [](HWND, UINT msg, WPARAM wp, LPARAM lp) {
        // In a scroll notification the high word of lParam is the bar and the low word the
        // position.
        HWND sender = static_cast<HWND>(HIWORD(lp));
        if (msg == WM_HSCROLL && wp == SB_PAGEDOWN)
            SetScrollPos(sender, SB_CTL, GetScrollPos(sender, SB_CTL) + 10, TRUE);
    };
    press(h, 60, 8);  // the thumb covers 16..32 at 0
    // Posting WM_TIMER by hand repeats the scroll without waiting for a real timer. The press has
    // already paged once, so two of the four messages page again and the other two must do
    // nothing.
    for (int i = 0; i < 4; ++i) post(h, WM_TIMER, 1, 0);
    release(h, 60, 8);
    // Pages to 10, 20 and 30; at 30 the thumb (46..62) lies under the pointer and stops.
    EXPECT_NOTIFICATIONS(hscroll(h, SB_PAGEDOWN), hscroll(h, SB_PAGEDOWN), hscroll(h, SB_PAGEDOWN),
                         hscroll(h, SB_ENDSCROLL));
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 30);
}

}  // namespace
}  // namespace tav::testing
