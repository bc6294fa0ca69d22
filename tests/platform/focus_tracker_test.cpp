// The settling of the keyboard focus that the SDL and Wayland displays share: a move between two
// of our windows is no loss, a loss is said once after the settling time, and its return once.
#include <gtest/gtest.h>

#include "display/focus_tracker.h"

namespace tav::display {
namespace {

TEST(FocusTracker, AMoveBetweenOurWindowsIsNoLoss) {
    FocusTracker f;
    f.window_lost(1000);
    EXPECT_FALSE(f.window_gained());
    EXPECT_EQ(f.check_due(), FocusTracker::kNone);
    EXPECT_FALSE(f.check(1000000, false));
}

TEST(FocusTracker, LossIsReportedOnceAfterSettlingAndTheReturnOnce) {
    FocusTracker f;
    f.window_lost(1000);
    EXPECT_EQ(f.check_due(), 1000 + FocusTracker::kSettleUs);
    EXPECT_FALSE(f.check(1000 + FocusTracker::kSettleUs - 1, false));
    EXPECT_TRUE(f.check(1000 + FocusTracker::kSettleUs, false));
    f.window_lost(500000);
    EXPECT_FALSE(f.check(1000000, false)) << "already reported";
    EXPECT_TRUE(f.window_gained());
    EXPECT_FALSE(f.window_gained());
}

TEST(FocusTracker, FocusStillOnOneOfOursIsNoLoss) {
    FocusTracker f;
    f.window_lost(0);
    EXPECT_FALSE(f.check(FocusTracker::kSettleUs, true));
    EXPECT_FALSE(f.window_gained());
}

}  // namespace
}  // namespace tav::display
