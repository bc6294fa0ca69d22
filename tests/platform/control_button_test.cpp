// The button control: clicks with the mouse and the space bar, check marks, states and styles,
// and the Windows 3.1 look of push buttons, check boxes and group boxes.
#include "control_fixture.h"
#include "user/core/draw.h"
#include "user/core/focus.h"
#include "support/skip.h"

namespace tav::testing {
namespace {

using ButtonTest = ControlTest;

// The probes and loops below measure from these edges, so (40,12) is the middle of a button and x
// = 120 lies well past its right side.
constexpr int kW = 80, kH = 24;

TEST_F(ButtonTest, MouseClickCompletesOnlyWhenReleasedOverTheButton) {
    struct Step {
        UINT msg;
        int x, y;
    };
    // One gesture, posted message by message to a button of its own, and whether it must end in a
    // click.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool clicked;
    };
    // What counts is where the release falls, not the path to it. In the third case the pointer
    // goes out to x = -3 and comes back to (70,20), inside 80 x 24, so the click still counts. In
    // the last case the release is inside too, but no press came before it.
    const std::vector<Case> cases = {
        {"press and release inside", {{WM_LBUTTONDOWN, 40, 12}, {WM_LBUTTONUP, 40, 12}}, true},
        {"release outside",
         {{WM_LBUTTONDOWN, 40, 12}, {WM_MOUSEMOVE, 120, 12}, {WM_LBUTTONUP, 120, 12}},
         false},
        {"leave and come back",
         {{WM_LBUTTONDOWN, 5, 5},
          {WM_MOUSEMOVE, -3, 5},
          {WM_MOUSEMOVE, 70, 20},
          {WM_LBUTTONUP, 70, 20}},
         true},
        {"release without a press", {{WM_LBUTTONUP, 40, 12}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND b = make("button", "&OK", BS_PUSHBUTTON, 10, 10, kW, kH, IDOK);
        // The key flags say what is down after the event: the left button during the press and the
        // moves, nothing once it is released.
        for (const Step& s : c.steps)
            post(b, s.msg, s.msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at(s.x, s.y));
        if (c.clicked) EXPECT_NOTIFICATIONS(command(b, IDOK, BN_CLICKED));
        else EXPECT_NOTIFICATIONS();
        // This holds for all the cases, the release outside included: letting go must end the
        // capture even when no click comes of it, or later pointer input would still go to this
        // button.
        EXPECT_EQ(tav::user::capture_window(), 0) << "the capture outlives the press";
        // Bit 0x0004 of the BM_GETSTATE answer is the pushed state. The other bits may be set
        // here, such as the focus that the press brought, so only this one is tested.
        EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004, 0) << "still drawn pushed";
        DestroyWindow(b);
    }
}

// The button is never released here, so each check sees the state in the middle of a press.
TEST_F(ButtonTest, PressCapturesThePointerAndShowsPushedWhileOver) {
    HWND b = make("button", "&OK", BS_PUSHBUTTON, 10, 10, kW, kH);
    press(b, 40, 12);
    EXPECT_EQ(tav::user::capture_window(), b);
    EXPECT_EQ(GetFocus(), b) << "a pressed button takes the focus";
    EXPECT_NE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004, 0);
    // x = 200 is outside the 80-pixel button, yet the move counts as part of the press. The pushed
    // look goes, and the drag back to x = 41 restores it without a new press.
    drag(b, 200, 12);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004, 0) << "pushed with the pointer away";
    drag(b, 41, 12);
    EXPECT_NE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004, 0);
    // Pressing, leaving and returning tell the parent nothing; a click is only sent at the
    // release.
    EXPECT_NOTIFICATIONS();
}

// sender_check in the parent's log gives the box's mark as it stood for that notification. Reading
// the mark after the click could not tell whether it changed before or after the parent was told.
TEST_F(ButtonTest, AutoCheckBoxTogglesBeforeItNotifies) {
    HWND box = make("button", "&Password Protected", BS_AUTOCHECKBOX, 10, 10, 160, 20, 202);
    click(box, 5, 10);
    // The test must stop here if the log is empty, since back() on an empty log is undefined.
    ASSERT_FALSE(parent_log().empty());
    EXPECT_NOTIFICATIONS(command(box, 202, BN_CLICKED));
    EXPECT_EQ(parent_log().back().sender_check, 1) << "the parent must see the new mark";
    EXPECT_EQ(IsDlgButtonChecked(parent_, 202), 1u);
    // Emptied so that the second click is again matched against exactly one notification, this
    // time with the mark going from 1 back to 0.
    parent_log().clear();
    click(box, 5, 10);
    EXPECT_NOTIFICATIONS(command(box, 202, BN_CLICKED));
    EXPECT_EQ(parent_log().back().sender_check, 0);
}

// Without the AUTO style a click only notifies. The parent here does not answer with BM_SETCHECK,
// so the mark is still 0 afterwards.
TEST_F(ButtonTest, PlainCheckBoxLeavesItsMarkToTheParent) {
    HWND box = make("button", "Box", BS_CHECKBOX, 10, 10, 100, 20, 7);
    click(box, 5, 10);
    EXPECT_NOTIFICATIONS(command(box, 7, BN_CLICKED));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
}

TEST_F(ButtonTest, AutoRadioButtonTakesTheMarkFromItsGroup) {
    // WS_GROUP starts a group that runs up to the next control with that style. A and B therefore
    // form one group and C opens another, which makes the order of creation matter.
    HWND a = make("button", "A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 60, 20, 1);
    HWND b = make("button", "B", BS_AUTORADIOBUTTON, 10, 30, 60, 20, 2);
    HWND c = make("button", "C", BS_AUTORADIOBUTTON | WS_GROUP, 10, 50, 60, 20, 3);
    SendMessage(a, BM_SETCHECK, 1, 0);
    SendMessage(c, BM_SETCHECK, 1, 0);
    // Marking B must clear A, the other member of its group, while C keeps the mark it was given
    // above.
    click(b, 5, 10);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1) << "another group keeps its mark";
    EXPECT_NOTIFICATIONS(command(b, 2, BN_CLICKED));
}

TEST_F(ButtonTest, SpaceBarPushesAndItsReleaseClicks) {
    HWND b = make("button", "&Cancel", BS_PUSHBUTTON, 10, 10, kW, kH, IDCANCEL);
    SetFocus(b);
    post(b, WM_KEYDOWN, VK_SPACE, 1);
    // Bit 30 of the key data says that the key was already down. A repeat must neither click nor
    // undo the push.
    post(b, WM_KEYDOWN, VK_SPACE, 0x40000001);  // the key repeating
    EXPECT_NE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004, 0);
    EXPECT_NOTIFICATIONS();
    // Bits 31 and 30 are both set, as they are for any key going up. The constant is unsigned and
    // needs the cast to become an LPARAM.
    post(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
    EXPECT_NOTIFICATIONS(command(b, IDCANCEL, BN_CLICKED));
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004, 0);
}

TEST_F(ButtonTest, LosingTheFocusCancelsAPress) {
    HWND b = make("button", "&OK", BS_PUSHBUTTON, 10, 10, kW, kH);
    HWND other = make("button", "&Cancel", BS_PUSHBUTTON, 10, 40, kW, kH);
    SetFocus(b);
    post(b, WM_KEYDOWN, VK_SPACE, 1);
    // The focus leaves while the space bar is still down. The key-up is then posted to the first
    // button all the same, so that button itself must have forgotten the press.
    SetFocus(other);
    post(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
    EXPECT_NOTIFICATIONS();
    // The whole state is compared, not just the pushed bit: the focus bit must be gone as well.
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), 0);
}

TEST_F(ButtonTest, CheckAndStateMessages) {
    HWND box = make("button", "Box", BS_CHECKBOX, 10, 10, 100, 20);
    HWND three = make("button", "Three", BS_3STATE, 10, 40, 100, 20);
    HWND push = make("button", "Push", BS_PUSHBUTTON, 10, 70, kW, kH);
    // Any value other than zero counts as checked on a two-state box, so 5 is stored as 1. The
    // three-state box below keeps 2, its third state.
    SendMessage(box, BM_SETCHECK, 5, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1) << "a two-state box is checked or not";
    SendMessage(three, BM_SETCHECK, 2, 0);
    EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), 2);
    SendMessage(push, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0) << "push buttons have no mark";

    SendMessage(box, BM_SETSTATE, TRUE, 0);
    // 0x0005 is the mark, 0x0001, together with pushed, 0x0004. With the push taken back and the
    // focus given, it becomes 0x0001 + 0x0008 = 0x0009.
    EXPECT_EQ(SendMessage(box, BM_GETSTATE, 0, 0), 0x0005);
    SendMessage(box, BM_SETSTATE, FALSE, 0);
    SetFocus(box);
    EXPECT_EQ(SendMessage(box, BM_GETSTATE, 0, 0), 0x0009) << "checked and focused";
    // The box was made without an id, so this relies on make giving it 100.
    CheckDlgButton(parent_, 100, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
}

TEST_F(ButtonTest, SetStyleMovesTheDefaultLook) {
    HWND b = make("button", "&OK", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, kW, kH);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(pixel(b, 1, 1), kWhite) << "a one-pixel outline, then the highlight";
    // The last argument asks for a redraw, and pump lets the paint happen before the pixel is read
    // again.
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    pump();
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(pixel(b, 1, 1), kBlack) << "the default button's outline is two pixels thick";
    EXPECT_NE(tav::user::find(b)->style & WS_TABSTOP, 0u) << "the window styles stay";
}

// ---- The look ----

TEST_F(ButtonTest, PushButtonLook) {
    // A point on the button and the colour expected there in each of three looks. At (1,1), for
    // example, the normal button has its highlight, the pushed one its shadow, and the default one
    // the second pixel of its outline, which moves its highlight in to (2,2).
    struct Probe {
        int x, y;
        uint32_t normal, pushed, as_default;
    };
    // Corners, outline, highlight (top left) and shadow (bottom right), on an 80 x 24 button.
    const Probe probes[] = {
        {0, 0, kWhite, kWhite, kWhite},           {kW - 1, kH - 1, kWhite, kWhite, kWhite},
        {1, 0, kBlack, kBlack, kBlack},           {0, 1, kBlack, kBlack, kBlack},
        {1, 1, kWhite, kShadow, kBlack},          {2, 2, kWhite, kFace, kWhite},
        {kW - 2, kH - 2, kShadow, kFace, kBlack}, {kW - 3, kH - 3, kShadow, kFace, kShadow},
        {5, kH / 2, kFace, kFace, kFace},         {kW - 1, kH / 2, kBlack, kBlack, kBlack},
    };
    HWND normal = make("button", "&OK", BS_PUSHBUTTON, 10, 10, kW, kH, 1);
    HWND pushed = make("button", "&OK", BS_PUSHBUTTON, 10, 40, kW, kH, 2);
    HWND as_default = make("button", "&OK", BS_DEFPUSHBUTTON, 10, 70, kW, kH, 3);
    // Pushed by message rather than by mouse, so the button keeps this look while all three are
    // compared.
    SendMessage(pushed, BM_SETSTATE, TRUE, 0);
    pump();
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << "at (" << p.x << "," << p.y << ")");
        EXPECT_EQ(pixel(normal, p.x, p.y), p.normal) << "normal";
        EXPECT_EQ(pixel(pushed, p.x, p.y), p.pushed) << "pushed";
        EXPECT_EQ(pixel(as_default, p.x, p.y), p.as_default) << "default";
    }
}

TEST_F(ButtonTest, FocusRectangleStaysInsideTheFace) {
    HWND b = make("button", "&OK", BS_PUSHBUTTON, 10, 10, kW, kH);
    std::vector<uint32_t> before = pixels(b);
    SetFocus(b);
    pump();
    std::vector<uint32_t> after = pixels(b);
    int changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Pixels are stored row by row, kW to a row: (5,3) is at 3 * 80 + 5 = 245.
            size_t i = static_cast<size_t>(y * kW + x);
            if (before[i] == after[i]) continue;
            ++changed;
            // The outline and bevel take up to three pixels on each side, which leaves x from 3 to
            // 76 and y from 3 to 20 for the dots.
            EXPECT_TRUE(x >= 3 && y >= 3 && x < kW - 3 && y < kH - 3)
                << "focus dots on the edge at (" << x << "," << y << ")";
            EXPECT_EQ(after[i], before[i] ^ 0xFFFFFFu) << "the dots invert the face";
        }
    // Without this the loop would also pass if the focus drew nothing at all.
    EXPECT_GT(changed, 0) << "no focus rectangle";
}

// The focus rectangle inverts what lies under it: drawn twice, whatever its size, it is gone.
TEST_F(ButtonTest, AFocusRectangleDrawnTwiceLeavesThePixels) {
    HWND b = make("button", "&OK", BS_PUSHBUTTON, 10, 10, kW, kH);
    const std::vector<uint32_t> before = pixels(b);
    // The thin ones are the hard cases: one pixel high, one pixel wide, and a single pixel. There
    // opposite edges fall on the same pixels, and inverting those twice within one call would make
    // them vanish.
    const tav::Rect rects[] = {{3, 3, kW - 3, kH - 3},
                               {2, 5, 40, 6},
                               {7, 2, 8, 20},
                               {0, 0, 1, 1},
                               {-3, 2, 40, 10}};  // the last one cut by the button's edge
    for (const tav::Rect& r : rects) {
        SCOPED_TRACE(::testing::Message()
                     << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        HDC dc = GetDC(b);
        tav::user::draw::focus_rect(dc, r);
        const std::vector<uint32_t> once = pixels(b);
        tav::user::draw::focus_rect(dc, r);
        ReleaseDC(b, dc);
        // A function that draws nothing would also leave the pixels as they were, so the first
        // call must be seen to change something.
        EXPECT_NE(once, before);
        EXPECT_EQ(pixels(b), before);
    }
}

TEST_F(ButtonTest, CheckBoxLook) {
    // (20 - 13) / 2 rounds down to 3, so the box covers rows 3 to 15 and columns 0 to 12.
    constexpr int kBoxTop = (20 - 13) / 2;  // a 13-pixel box centred on a 20-pixel line
    HWND clear = make("button", "Box", BS_CHECKBOX, 10, 10, 100, 20, 1);
    HWND checked = make("button", "Box", BS_CHECKBOX, 10, 40, 100, 20, 2);
    SendMessage(checked, BM_SETCHECK, 1, 0);
    pump();
    // Held on, the box shows a border two pixels thick.
    HWND held = make("button", "Box", BS_CHECKBOX, 10, 70, 100, 20, 3);
    SendMessage(held, BM_SETSTATE, TRUE, 0);
    pump();
    struct Probe {
        int x, y;
        uint32_t clear, checked, held;
    };
    // The mark is a cross: it blackens the centre, (6,9), and the inner corners, but not the
    // middles of the sides. Holding blackens the whole ring just inside the border and leaves the
    // centre white. The last two probes lie just outside the box and stay white.
    const Probe probes[] = {
        {0, kBoxTop, kBlack, kBlack, kBlack},      {12, kBoxTop + 12, kBlack, kBlack, kBlack},
        {1, kBoxTop + 6, kWhite, kWhite, kBlack},  {11, kBoxTop + 6, kWhite, kWhite, kBlack},
        {6, kBoxTop + 1, kWhite, kWhite, kBlack},  {6, kBoxTop + 11, kWhite, kWhite, kBlack},
        {6, kBoxTop + 6, kWhite, kBlack, kWhite},  {1, kBoxTop + 1, kWhite, kBlack, kBlack},
        {11, kBoxTop + 1, kWhite, kBlack, kBlack}, {3, kBoxTop + 6, kWhite, kWhite, kWhite},
        {0, kBoxTop - 1, kWhite, kWhite, kWhite},  {13, kBoxTop + 6, kWhite, kWhite, kWhite},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << "at (" << p.x << "," << p.y << ")");
        EXPECT_EQ(pixel(clear, p.x, p.y), p.clear);
        EXPECT_EQ(pixel(checked, p.x, p.y), p.checked);
        EXPECT_EQ(pixel(held, p.x, p.y), p.held);
    }
}

TEST_F(ButtonTest, GroupBoxFramesThroughTheTextLineAndLeavesItsInside) {
    constexpr int kGW = 150, kGH = 80;
    HWND group = make("button", "Speed", BS_GROUPBOX, 10, 10, kGW, kGH, -1);
    // The frame's top edge runs through the middle of the caption's line, not along the top of the
    // window, so the expected row depends on the font.
    int mid = line_height(group) / 2;
    EXPECT_EQ(pixel(group, 0, mid), kBlack);
    EXPECT_EQ(pixel(group, 0, kGH - 1), kBlack);
    EXPECT_EQ(pixel(group, kGW - 1, mid), kBlack);
    EXPECT_EQ(pixel(group, kGW / 2, kGH - 1), kBlack);
    EXPECT_EQ(pixel(group, 3, mid), kBlack) << "the top edge left of the text";
    EXPECT_EQ(pixel(group, 7, mid), kWhite) << "the gap behind the text";
    EXPECT_EQ(pixel(group, 0, mid - 1), kWhite) << "nothing above the frame";
    EXPECT_EQ(pixel(group, kGW / 2, kGH / 2), kWhite);

    // Repainting the group leaves its inside to the controls within it.
    set_pixel(group, kGW / 2, kGH / 2, kMarker);
    // FALSE asks for a repaint without erasing, so the marked pixel shows whether the painting
    // itself touches the inside.
    InvalidateRect(group, nullptr, FALSE);
    pump();
    EXPECT_EQ(pixel(group, kGW / 2, kGH / 2), kMarker);
    // Erasing it whitens the inside: the dialog beneath does not paint under its children.
    InvalidateRect(group, nullptr, TRUE);
    pump();
    EXPECT_EQ(pixel(group, kGW / 2, kGH / 2), kWhite);
    EXPECT_TRUE(tav::user::find(group)->transparent);
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // The click is posted straight to the group box, past any hit test, and still must not reach
    // the parent as a notification.
    click(group, kGW / 2, kGH / 2);
    EXPECT_NOTIFICATIONS();
}

// Whether a pixel of this colour lies in the button's face, away from its outline and bevel.
bool face_has(HWND b, uint32_t colour) {
    // Four pixels are left out on each side, one more than the bevel needs. The bounds are kW and
    // kH, so this only suits buttons made at that size.
    for (int y = 4; y < kH - 4; ++y)
        for (int x = 4; x < kW - 4; ++x)
            if (pixel(b, x, y) == colour) return true;
    return false;
}

TEST_F(ButtonTest, DisabledButtonDrawsItsTextGrey) {
    HWND b = make("button", "&OK", BS_PUSHBUTTON, 10, 10, kW, kH);
    // Black in the face can only come from the caption. If there is none even while the button is
    // enabled, finding none after disabling it would prove nothing.
    if (!face_has(b, kBlack)) TAVELO_CANNOT_RUN("text output draws nothing here (no font)");
    EnableWindow(b, FALSE);
    pump();
    EXPECT_FALSE(face_has(b, kBlack));
    // Together with the check above, this shows that the text was redrawn in grey and not merely
    // left out.
    EXPECT_TRUE(face_has(b, kShadow));
    click(b, 40, 12);
    EXPECT_NOTIFICATIONS();
}

}  // namespace
}  // namespace tav::testing
