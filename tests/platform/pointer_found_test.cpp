// On a desktop that tells where the pointer is only once it is over one of our windows, the
// first position learned is where the cursor stands: the active window is told of its
// activation again with the cursor there (what it read of the cursor then is read afresh),
// then the window under the pointer hears the move; a later event is a movement as always.
#include "control_fixture.h"

#include "display/display.h"
#include "user/core/input.h"

namespace {

using tav::testing::ControlTest;
using tav::testing::parent_hook;
using tav::testing::parent_log;

class PointerFound : public ControlTest {
protected:
    void deliver(tav::display::EventKind kind, int x, int y) {
        tav::display::Event event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        tav::user::deliver_input(event);
        pump();
    }
};

TEST_F(PointerFound, TheActiveWindowReadsTheCursorAgainOnItsActivationBeforeTheMove) {
    POINT at_activation{-1, -1};
    parent_hook() = [&](HWND, UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_ACTIVATE && wp == WA_ACTIVE) GetCursorPos(&at_activation);
    };
    ASSERT_EQ(GetActiveWindow(), parent_);
    parent_log().clear();
    deliver(tav::display::EventKind::PointerFound, 300, 20);
    parent_hook() = nullptr;
    EXPECT_EQ(at_activation.x, 300);
    EXPECT_EQ(at_activation.y, 20);
    std::vector<UINT> heard;
    for (const auto& m : parent_log())
        if (m.msg == WM_ACTIVATE || m.msg == WM_MOUSEMOVE) heard.push_back(m.msg);
    EXPECT_EQ(heard, (std::vector<UINT>{WM_ACTIVATE, WM_MOUSEMOVE}));

    // From then on the pointer moves as on any desktop: no further activation.
    parent_log().clear();
    deliver(tav::display::EventKind::MouseMove, 310, 20);
    for (const auto& m : parent_log()) EXPECT_NE(m.msg, WM_ACTIVATE);
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(now.x, 310);
}

}  // namespace
