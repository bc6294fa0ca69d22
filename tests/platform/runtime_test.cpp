// The platform's C library replacements: time(NULL) counts on from the start time with the
// display's clock, and rand() follows the Windows run-time's sequence.

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "base/runtime.h"
#include "display/display.h"

namespace {

uint64_t fake_now_ms = 0;

// A display that has nothing but a clock, which the test sets.
const tav::display::Driver kClockOnly = {
    .name = "clock-only",
    .available = [] { return false; },
    .open = nullptr,
    .close = nullptr,
    .now_ms = [] { return fake_now_ms; },
    .wait_event = nullptr,
    .poll_event = nullptr,
    .frame_changed = nullptr,
    .show_cursor = nullptr,
};

TEST(CalendarTime, TimeFollowsTheStartTimeWithoutADisplay) {
    tav::display::use(nullptr);
    tav::runtime::set_start_time(1'000'000);
    time_t written = 0;
    const time_t now = time(&written);
    // Unless this process stalls for a second, no whole second has passed since the start.
    EXPECT_GE(now, 1'000'000);
    EXPECT_LE(now, 1'000'001);
    EXPECT_EQ(written, now);
    EXPECT_EQ(time(nullptr), tav::runtime::calendar_time_now());
}

TEST(CalendarTime, TimeCountsWithTheDisplayClock) {
    fake_now_ms = 5'000;
    tav::display::use(&kClockOnly);
    tav::runtime::set_start_time(700'000'000);
    EXPECT_EQ(time(nullptr), 700'000'000);
    fake_now_ms += 2'999;
    EXPECT_EQ(time(nullptr), 700'000'002);
    fake_now_ms += 1;
    EXPECT_EQ(time(nullptr), 700'000'003);
    fake_now_ms += 3'600'000;
    EXPECT_EQ(time(nullptr), 700'003'603);
    tav::display::use(nullptr);
}

}  // namespace

// The 16-bit Windows C run-time's generator, whose first results after srand(1) are public.
TEST(CRuntimeRand, FollowsTheWindowsRunTimeSequence) {
    srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(rand(), value);
    // A new seed restarts the sequence; the same seed gives the same numbers again.
    srand(0xFFFF);
    const int first = rand();
    srand(0xFFFF);
    EXPECT_EQ(rand(), first);
    EXPECT_NE(first, 41);
}
