// The tick counter over a whole period of its 16 bits: the wipes fall exactly on its multiples of
// 1000, the positive and the negative ones, with the one longer interval across the wrap.
#include <gtest/gtest.h>

#include <vector>

#include "saver_fixture.h"
#include "support/wipe_ticks.h"

using tav::testing::run_saver;

TEST(SaverTicks, WipesFallOnTheCountersMultiplesOfAThousandAcrossTheWrap) {
    // Speed 200 ticks every 5 ms; 66000 ticks take the counter once round and a little more.
    const int ticks = 66000;
    tav::testing::SaverRun r = run_saver("/s", "wait " + std::to_string(ticks * 5) + "\nkey a\n",
                                         "[Screen Saver.Tavelo]\nSpeed=200\n");
    ASSERT_EQ(r.status, 0);

    std::vector<long> wipes_at;  // the tick after which each wipe came
    int polygons = 0;
    bool started = false;
    int refused_contexts = 0;  // a context not given back would use up the pool in the end
    for (const std::string& line : r.trace) {
        if (line.rfind("GetDC(", 0) == 0 && line.ends_with(" = 0")) ++refused_contexts;
        if (line.rfind("Polygon(", 0) == 0) ++polygons;
        if (line.rfind("Rectangle(", 0) == 0) {
            if (started) wipes_at.push_back(polygons);
            started = true;  // the first Rectangle is the wipe at start
        }
    }
    ASSERT_EQ(polygons, ticks);
    EXPECT_EQ(refused_contexts, 0) << "every tick and every wipe drew";

    const std::vector<long> expected = tav::testing::wipe_ticks_up_to(ticks);
    ASSERT_EQ(expected.size(), 65u);
    EXPECT_EQ(expected.front(), 1000);
    EXPECT_EQ(expected[31], 32000) << "32 wipes before the wrap";
    EXPECT_EQ(expected[32], 33536) << "the one longer interval, 1536 ticks";
    EXPECT_EQ(expected.back(), 65536);
    EXPECT_EQ(wipes_at, expected);
}
