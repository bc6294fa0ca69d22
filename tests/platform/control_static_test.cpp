// The static control: a white box with its text, aligned, wrapped or on one line, greyed when
// disabled.
#include <algorithm>

#include "control_fixture.h"
#include "support/skip.h"

namespace tav::testing {
namespace {

using StaticTest = ControlTest;

// The box around every pixel that is not white; empty when there is none.
struct Ink {
    // The box starts inside out, so the first inked pixel pulls all four sides onto itself. A
    // right of -1 therefore means no ink, which is what any() tests.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
    uint32_t darkest = kWhite;  // by the sum of the channels
};

// From 0 for black to 765 for white. The shift binds tighter than the mask, so each channel is
// moved down before it is cut to eight bits.
int brightness(uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF); }

// Scans the whole client area in client coordinates; h must name an existing window.
Ink ink_of(HWND h) {
    const tav::user::Window* w = tav::user::find(h);
    Ink ink;
    for (int y = 0; y < w->client.height(); ++y)
        for (int x = 0; x < w->client.width(); ++x) {
            uint32_t p = pixel(h, x, y);
            if (p == kWhite) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            if (brightness(p) < brightness(ink.darkest)) ink.darkest = p;
        }
    return ink;
}

TEST_F(StaticTest, FillsItsBoxWhite) {
    HWND label = make("static", "", SS_LEFT, 10, 10, 80, 16);
    // A stray pixel inside the box makes sure that the white comes from a repaint and was not
    // simply there already.
    set_pixel(label, 5, 5, kMarker);
    InvalidateRect(label, nullptr, FALSE);
    pump();
    EXPECT_FALSE(ink_of(label).any());
}

TEST_F(StaticTest, DisabledLabelIsGrey) {
    HWND enabled = make("static", "&New Password:", SS_LEFT, 10, 10, 160, 20, 1);
    HWND disabled = make("static", "Ol&d Password:", SS_LEFT | WS_DISABLED, 10, 40, 160, 20, 2);
    Ink on = ink_of(enabled), off = ink_of(disabled);
    // Only the enabled label decides whether text can be drawn at all; if it has ink and the
    // disabled one has none, that is a failure.
    if (!on.any()) TAVELO_CANNOT_RUN("text output draws nothing here (no font)");
    EXPECT_EQ(on.darkest, kBlack);
    ASSERT_TRUE(off.any());
    EXPECT_EQ(off.darkest, kShadow) << "grey text, nothing darker";
    // Nothing is invalidated here, so enabling the window must itself cause the repaint in black.
    EnableWindow(disabled, TRUE);
    pump();
    EXPECT_EQ(ink_of(disabled).darkest, kBlack);
}

TEST_F(StaticTest, Alignment) {
    constexpr int kW = 150;
    HWND left = make("static", "Slow", SS_LEFT, 10, 10, kW, 20, 1);
    HWND centre = make("static", "Slow", SS_CENTER, 10, 40, kW, 20, 2);
    HWND right = make("static", "Slow", SS_RIGHT, 10, 70, kW, 20, 3);
    Ink l = ink_of(left), c = ink_of(centre), r = ink_of(right);
    if (!l.any()) TAVELO_CANNOT_RUN("text output draws nothing here (no font)");
    EXPECT_LT(l.left, 4);
    EXPECT_GT(r.right, kW - 5);
    // Compares the two margins: ink from column 60 to 88 leaves 60 on the left and 149 - 88 = 61
    // on the right.
    EXPECT_NEAR(c.left, kW - 1 - c.right, 3);
    EXPECT_EQ(l.right - l.left, r.right - r.left) << "the same text, moved";
}

TEST_F(StaticTest, LeftStaticWrapsAndNoWordWrapKeepsOneLine) {
    const char* text =
        "This screen saver is password protected. You must type in the screen "
        "saver password to turn off the screen saver.";
    HWND wrapped = make("static", text, SS_LEFT, 10, 10, 230, 80, 1);
    HWND single = make("static", text, SS_LEFTNOWORDWRAP, 10, 100, 230, 80, 2);
    Ink w = ink_of(wrapped), s = ink_of(single);
    if (!w.any()) TAVELO_CANNOT_RUN("text output draws nothing here (no font)");
    int line = line_height(wrapped);
    // Ink within one line spans less than the line height, so a larger span needs at least a
    // second line.
    EXPECT_GT(w.bottom - w.top, line) << "one line only";
    EXPECT_LT(s.bottom - s.top, line);
    EXPECT_LT(w.right, 230);
}

TEST_F(StaticTest, TextChangeRepaints) {
    HWND label = make("static", "", SS_LEFT, 10, 10, 80, 20);
    SetWindowText(label, "Fast");
    pump();
    Ink after = ink_of(label);
    if (!after.any()) TAVELO_CANNOT_RUN("text output draws nothing here (no font)");
    // Emptying the text must also wipe the old letters, so the box is painted white again.
    SetWindowText(label, "");
    pump();
    EXPECT_FALSE(ink_of(label).any());
}

}  // namespace
}  // namespace tav::testing
