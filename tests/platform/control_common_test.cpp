// What every control class answers alike: its dialog code, its text through WM_SETTEXT and
// WM_GETTEXT, its font, and whether the pointer passes through it.
#include "control_fixture.h"
#include "user/core/input.h"
#include "user/core/params.h"

namespace tav::testing {
namespace {

using CommonTest = ControlTest;

TEST_F(CommonTest, DialogCodes) {
    struct Case {
        const char* cls;
        DWORD style;
        LRESULT code;
    };
    // The style decides as much as the class: a group box is a "button" and yet answers as a
    // static control, and the two push button styles differ in which of them is the default.
    const Case cases[] = {
        {"button", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {"button", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {"button", BS_CHECKBOX, DLGC_BUTTON},
        {"button", BS_AUTOCHECKBOX, DLGC_BUTTON},
        {"button", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"button", BS_GROUPBOX, DLGC_STATIC},
        {"static", SS_LEFT, DLGC_STATIC},
        {"edit", ES_PASSWORD | ES_AUTOHSCROLL, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {"scrollbar", SBS_HORZ, DLGC_WANTARROWS},
    };
    for (const Case& c : cases) {
        HWND h = make(c.cls, "x", c.style, 10, 10, 100, 20);
        EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), c.code) << c.cls << " style " << c.style;
        DestroyWindow(h);
    }
}

TEST_F(CommonTest, TextMessages) {
    for (const char* cls : {"button", "static", "edit"}) {
        SCOPED_TRACE(cls);
        HWND h = make(cls, "before", 0, 10, 10, 100, 20);
        EXPECT_EQ(text_of(h), "before");
        // The number stands in the place of a string's address. The control must refuse it and
        // keep its text, whereas the zero below is accepted and empties the text.
        EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, 0x00001234), FALSE) << "a foreign pointer";
        EXPECT_EQ(text_of(h), "before");
        EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, 0), TRUE);
        EXPECT_EQ(text_of(h), "");
        // A real string goes through send_with_pointer, not as a bare number like the one refused
        // above.
        EXPECT_EQ(tav::user::send_with_pointer(h, WM_SETTEXT, 0, "after"), TRUE);
        EXPECT_EQ(GetWindowTextLength(h), 5);
        char small[4];
        // Four bytes hold three characters and the closing zero, so "after" is cut to "aft". The
        // result counts the characters without the zero.
        EXPECT_EQ(GetWindowText(h, small, sizeof small), 3);
        EXPECT_EQ(std::string(small), "aft");
        DestroyWindow(h);
    }
}

TEST_F(CommonTest, FontsAreKeptAndZeroMeansTheSystemFont) {
    // A negative height asks for the height of the characters, here 11, rather than that of the
    // whole cell.
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    ASSERT_NE(font, 0);
    for (const char* cls : {"button", "static", "edit"}) {
        HWND h = make(cls, "Text", 0, 10, 10, 100, 20);
        // Until a font is set the answer is 0, not the handle of some default font.
        EXPECT_EQ(SendMessage(h, WM_GETFONT, 0, 0), 0) << cls;
        SendMessage(h, WM_SETFONT, font, TRUE);
        EXPECT_EQ(SendMessage(h, WM_GETFONT, 0, 0), font) << cls;
        // TRUE in WM_SETFONT asks for a redraw. The update region is read before any pump, as
        // painting would empty it.
        EXPECT_FALSE(tav::user::find(h)->update.empty()) << cls << ": not repainted";
        DestroyWindow(h);
    }
}

// Each point lies inside one control: (20,60), for example, is within the group box, which spans y
// from 40 to 80, yet the parent is what is found there.
TEST_F(CommonTest, PointerPassesThroughLabelsAndGroupBoxesOnly) {
    make("static", "Slow", SS_LEFT, 10, 10, 60, 20, 1);
    make("button", "Speed", BS_GROUPBOX, 10, 40, 60, 40, 2);
    HWND button = make("button", "OK", BS_PUSHBUTTON, 10, 90, 60, 20, 3);
    HWND edit = make("edit", "", WS_BORDER, 10, 120, 60, 20, 4);
    HWND bar = make("scrollbar", "", SBS_HORZ, 10, 150, 60, 17, 5);
    EXPECT_EQ(tav::user::window_from_point(20, 20), parent_);
    EXPECT_EQ(tav::user::window_from_point(20, 60), parent_);
    EXPECT_EQ(tav::user::window_from_point(20, 100), button);
    EXPECT_EQ(tav::user::window_from_point(20, 130), edit);
    EXPECT_EQ(tav::user::window_from_point(20, 155), bar);
}

TEST_F(CommonTest, RegisteringTwiceKeepsTheClasses) {
    const tav::user::WindowClass* before = tav::user::find_class("edit");
    tav::user::register_controls();
    // The same address must come back, so registering again neither replaces nor moves the entry.
    EXPECT_EQ(tav::user::find_class("edit"), before);
    // Two null results would pass the comparison above, and the next line reads through the
    // pointer.
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->system);
    // The last two names differ from the others only in case, so the lookup must ignore it.
    for (const char* cls : {"button", "static", "scrollbar", "EDIT", "Button"})
        EXPECT_NE(tav::user::find_class(cls), nullptr) << cls;
}

}  // namespace
}  // namespace tav::testing
