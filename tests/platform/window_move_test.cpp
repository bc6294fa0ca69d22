// A top-level window that the desktop moved (its window manager's drag) goes exactly where the
// desktop put it, off the module's screen too, with WM_MOVE and the uncovered parts repainted;
// and what the desktop may drag of a window: the caption without its system-menu box, and only
// while the window takes input.
#include "control_fixture.h"

#include "display/display.h"
#include "user/display_queries.h"
#include "user/core/input.h"

namespace {

using tav::testing::ControlTest;
using tav::testing::parent_log;

class DesktopMove : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        if (HasFatalFailure()) return;
        window_ =
            CreateWindow(kParentClass, "Moved", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40,
                         40, 160, 100, 0, 0, 0, nullptr);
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
    EXPECT_EQ(tav::gdi::screen().at(60, 80), tav::testing::kWhite);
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

namespace {

// The items of the system menu, read while it is open: a dialog's menu holds Move and Close; a
// window that can be sized or minimised keeps the whole menu.
class SystemMenuItems : public tav::testing::ControlTest {};

TEST_F(SystemMenuItems, AreThoseOfTheWindowsKind) {
    constexpr int kRestore = 0xF120, kMove = 0xF010, kSize = 0xF000, kMinimize = 0xF020,
                  kMaximize = 0xF030, kClose = 0xF060;
    const struct {
        const char* what;
        DWORD style;
        std::vector<int> items;
    } cases[] = {
        {"a dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, {kMove, kClose}},
        {"a window with a sizing frame and boxes",
         WS_OVERLAPPEDWINDOW,
         {kRestore, kMove, kSize, kMinimize, kMaximize, kClose}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = CreateWindow(kParentClass, "Menu", c.style | WS_VISIBLE, 20, 20, 200, 120, 0, 0, 0,
                              nullptr);
        ASSERT_NE(w, 0);
        pump();
        std::vector<int> seen;
        tav::testing::parent_hook() = [&](HWND, UINT msg, WPARAM, LPARAM) {
            if (msg != WM_USER) return;
            for (const auto& info : tav::user::describe_windows()) {
                if (info.cls != "#32768") continue;
                for (const auto& item : info.controls) seen.push_back(item.id);
            }
        };
        // Taken while the menu is open: the probe, then Escape, which closes it, and Escape
        // again, which leaves menu mode.
        PostMessage(w, WM_USER, 0, 0);
        PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 1);
        SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        tav::testing::parent_hook() = nullptr;
        EXPECT_EQ(seen, c.items);
        DestroyWindow(w);
        pump();
    }
}

}  // namespace
