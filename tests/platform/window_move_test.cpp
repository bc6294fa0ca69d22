// A top-level window that the desktop moved (its window manager's drag) goes exactly where the
// desktop put it, off the module's screen too, with WM_MOVE and the uncovered parts repainted;
// and what the desktop may drag of a window: the caption without its system-menu box, and only
// while the window takes input.
#include "control_fixture.h"

#include "display/display.h"
#include "user/display_queries.h"
#include "user/input.h"

namespace {

using control_test::ControlTest;
using control_test::parent_log;

class DesktopMove : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        if (HasFatalFailure()) return;
        window_ = CreateWindow(kParentClass, "Moved", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               40, 40, 160, 100, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0);
        pump();
        parent_log().clear();
    }

    void desktop_moves_it_to(int x, int y) {
        tav::display::Event moved;
        moved.kind = tav::display::EventKind::WindowMoved;
        moved.window = window_;
        moved.x = x;
        moved.y = y;
        tav::user::deliver_input(moved);
        pump();
    }

    HWND window_ = 0;
};

TEST_F(DesktopMove, TheWindowGoesWhereTheDesktopPutItEvenOffTheScreen) {
    const POINT places[] = {{100, 60}, {-120, -30}, {kWidth - 4, kHeight - 2}, {900, 5}};
    for (const POINT& to : places) {
        SCOPED_TRACE(std::to_string(to.x) + "," + std::to_string(to.y));
        parent_log().clear();
        desktop_moves_it_to(to.x, to.y);
        RECT r;
        GetWindowRect(window_, &r);
        EXPECT_EQ(r.left, to.x);
        EXPECT_EQ(r.top, to.y);
        EXPECT_EQ(r.right - r.left, 160);
        const tav::Rect client = tav::user::find(window_)->client;
        bool told = false;
        for (const auto& m : parent_log()) {
            told |= m.msg == WM_MOVE && m.lp == MAKELPARAM(static_cast<WORD>(client.left),
                                                           static_cast<WORD>(client.top));
        }
        EXPECT_TRUE(told) << "no WM_MOVE with the new client origin";
    }
    // The place that the window first covered is the parent's again, repainted white.
    EXPECT_EQ(tav::gdi::screen().at(60, 80), control_test::kWhite);
}

TEST_F(DesktopMove, TheDesktopDragsTheCaptionButNotTheSystemMenuBox) {
    tav::Rect area;
    ASSERT_TRUE(tav::user::drag_area(window_, &area));
    RECT r;
    GetWindowRect(window_, &r);
    EXPECT_GT(area.left, r.left + 8) << "the system-menu box is left to the window";
    EXPECT_LT(area.right, r.right);
    EXPECT_GE(area.top, r.top);
    EXPECT_LT(area.bottom, r.top + GetSystemMetrics(SM_CYCAPTION) + 8);
    EXPECT_FALSE(tav::user::drag_area(parent_, &area)) << "a window without a caption";
    EnableWindow(window_, FALSE);
    EXPECT_FALSE(tav::user::drag_area(window_, &area)) << "a window that a modal dialog disabled";
}

}  // namespace
