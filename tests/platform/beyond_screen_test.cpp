// Beyond the module's screen lie the desktop's other monitors. While the active window covers
// the whole screen (the saver's), black windows cover them and pass the pointer's input there
// on to that window, at the cursor's place beyond its edges; otherwise nothing of ours is
// there to hear it.
#include "control_fixture.h"

#include "display/display.h"
#include "user/core/input.h"

namespace {

using tav::testing::ControlTest;
using tav::testing::parent_log;

class BeyondTheScreen : public ControlTest {
protected:
    int moves_heard_at(int x, int y) {
        parent_log().clear();
        tav::display::Event event;
        event.kind = tav::display::EventKind::MouseMove;
        event.x = x;
        event.y = y;
        tav::user::deliver_input(event);
        pump();
        int heard = 0;
        for (const auto& m : parent_log()) {
            if (m.msg != WM_MOUSEMOVE) continue;
            ++heard;
            EXPECT_EQ(static_cast<int16_t>(LOWORD(m.lp)), x);
            EXPECT_EQ(static_cast<int16_t>(HIWORD(m.lp)), y);
        }
        return heard;
    }
};

TEST_F(BeyondTheScreen, TheWindowCoveringTheScreenHearsThePointerOnTheOtherMonitors) {
    for (const POINT& p : {POINT{kWidth + 100, 20}, POINT{-40, 30}, POINT{10, kHeight + 5}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(moves_heard_at(p.x, p.y), 1);
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, p.x);
    }
}

TEST_F(BeyondTheScreen, NoWindowHearsItWhenNoneCoversTheScreen) {
    // A window of half the screen's width, active, over the one that covers the screen.
    HWND half = CreateWindow(kParentClass, "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth / 2, kHeight, 0,
                             0, 0, nullptr);
    ASSERT_NE(half, 0);
    SetActiveWindow(half);
    pump();
    EXPECT_EQ(moves_heard_at(kWidth + 100, 20), 0);
    EXPECT_EQ(moves_heard_at(10, 20), 1) << "on the screen it is heard as always";
}

}  // namespace
