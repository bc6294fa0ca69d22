// The display mode in a window that the test makes, as a settings program's preview pane makes
// one: the saver drawn into it and into nothing else, a new size followed, the end when the
// window goes or SIGTERM comes, and start-up errors that wait instead of ending the run.
#include <signal.h>

#include <chrono>
#include <thread>

#include "x11/x11_fixture.h"

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kGrey = 0x808080;  // the window's own background, before we draw

std::string hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// True when every pixel of `area` (left, top, right, bottom) is black or white, and some white.
bool drawn(const Image& shot, int left, int top, int right, int bottom) {
    bool white = false;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t p = shot.at(x, y);
            if (p != 0x000000 && p != 0xFFFFFF) return false;
            white = white || p == 0xFFFFFF;
        }
    }
    return white;
}

class DisplayMode : public RealScreenTest {
protected:
    // Waits until the window is `width` by `height` and the part of it right of `left` or
    // below `top` is drawn; false when that did not come in time.
    bool wait_until_drawn(unsigned long window, int width, int height, int left, int top,
                          milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        std::string error;
        do {
            const std::optional<Image> shot = x().screenshot_of(window, &error);
            if (shot && shot->width == width && shot->height == height &&
                drawn(*shot, left, 0, width, height) && drawn(*shot, 0, top, width, height))
                return true;
            std::this_thread::sleep_for(milliseconds(20));
        } while (Clock::now() < deadline);
        return false;
    }

    bool still_running_after_a_while(Process& program) {
        return !program.wait(milliseconds(700)).has_value();
    }
};

TEST_F(DisplayMode, DrawsIntoTheGivenWindowFollowsItsSizeAndEndsWithZeroWhenItGoes) {
    const unsigned long pane = x().make_window(320, 200, kGrey);
    ASSERT_NE(pane, 0u);
    const std::vector<unsigned long> windows_before = x().viewable_top_levels(0);
    // As a preview runs the line: the daemon's line with --window-id appended.
    auto mode = start_with({"--root", "--window-id", hex(pane)});
    ASSERT_TRUE(wait_until_drawn(pane, 320, 200, 0, 0, kWindowTimeout)) << output();
    EXPECT_EQ(x().viewable_top_levels(0), windows_before) << "no window of its own";

    x().resize_window(pane, 480, 300);
    EXPECT_TRUE(wait_until_drawn(pane, 480, 300, 320, 200, milliseconds(1000)))
        << "the new strip should be drawn within a second\n" << output();
    EXPECT_TRUE(mode->running());

    x().destroy_window(pane);
    EXPECT_EQ(finish(*mode, milliseconds(1000)), 0) << output();
    EXPECT_FALSE(mode->signaled());
}

TEST_F(DisplayMode, TakesTheWindowFromTheDaemonsVariableAndEndsAtOnceOnSigterm) {
    const unsigned long window = x().make_window(kWidth, kHeight, kGrey);
    ASSERT_NE(window, 0u);
    // The daemon passes a lone -root on as --root; both are taken.
    auto mode = start_with({"-root"}, {"XSCREENSAVER_WINDOW=" + hex(window)});
    ASSERT_TRUE(wait_until_drawn(window, kWidth, kHeight, 0, 0, kWindowTimeout)) << output();
    // Input is the daemon's: a key, a click and a movement leave the mode running.
    xdotool({"key", "a", "click", "1", "mousemove_relative", "--", "100", "100"});
    EXPECT_TRUE(still_running_after_a_while(*mode)) << output();
    EXPECT_TRUE(x().wait_for_no_window("Screen Saver Password", milliseconds(0)));

    mode->send(SIGTERM);
    EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM) << output();
    EXPECT_TRUE(mode->signaled()) << "SIGTERM should take its default action";
}

// Each start-up error is told on standard error, and the mode waits for SIGTERM rather than
// ending: the daemon would start a mode that ends at once again and again.
TEST_F(DisplayMode, AStartUpErrorIsToldAndWaitsForSigterm) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* message;
    } cases[] = {
        {{"--root", "--window-id", "0x1fffff0"}, {},
         "tavelo: there is no window 0x1fffff0; waiting to be stopped\n"},
        {{"--root", "--speed", "500"}, {},
         "tavelo: bad speed '500': want 10 to 200; waiting to be stopped\n"},
        {{"--bogus", "--window-id=0x400001"}, {},
         "tavelo: unknown option '--bogus'; waiting to be stopped\n"},
        {{"--root"}, {"XSCREENSAVER_WINDOW=none"},
         "tavelo: XSCREENSAVER_WINDOW holds no window id: 'none'; waiting to be stopped\n"},
    };
    for (const auto& c : cases) {
        auto mode = start_with(c.args, c.env);
        EXPECT_TRUE(still_running_after_a_while(*mode)) << c.message << output();
        mode->send(SIGTERM);
        EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM);
        EXPECT_EQ(output(), std::string("--- output:\n") + c.message);
    }
}

}  // namespace
}  // namespace tav::testing
