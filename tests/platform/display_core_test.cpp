// What the display core does the same for every backend: the defaults of a driver's optional
// entries and the clock without a display.
#include <gtest/gtest.h>

#include "display/display.h"

namespace tav::display {
namespace {

uint64_t g_fake_now = 0;

TEST(DisplayCore, EveryEntryOfADriverCanBeCalledAndNoDisplayStandsStill) {
    use(nullptr);
    EXPECT_FALSE(active());
    EXPECT_EQ(now_ms(), 0u);
    Event e;
    EXPECT_FALSE(current().poll_event(&e));
    EXPECT_FALSE(current().wait_event(UINT64_MAX, &e));

    // A driver with its required entries only: the optional ones do nothing.
    const Driver bare = {
        .name = "bare",
        .available = [] { return true; },
        .open = nullptr,
        .close = [] {},
        .now_ms = [] { return g_fake_now; },
        .wait_event = [](uint64_t, Event*) { return false; },
        .poll_event = [](Event*) { return false; },
        .frame_changed = [](const uint32_t*, int, int, const DirtyArea&) {},
        .show_cursor = [](bool) {},
    };
    g_fake_now = 1234;
    use(&bare);
    EXPECT_TRUE(active());
    EXPECT_EQ(now_ms(), 1234u);
    const Driver& d = current();
    d.window_shown(WindowInfo{});
    d.window_hidden(1);
    d.window_changed(WindowInfo{});
    d.window_activated(1);
    d.window_pixels_changed(1, DirtyArea{});
    d.beep(0);
    d.cursor_shape_changed(CursorShape::Move);
    d.move_pointer(1, 2);
    d.wait_for_server_end();
    std::string error;
    int w = 0, h = 0;
    EXPECT_FALSE(d.open(Options{}, &w, &h, &error));
    use(nullptr);
}

}  // namespace
}  // namespace tav::display
