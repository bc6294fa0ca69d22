// The tick counter over a whole period of its 16 bits: the wipes fall exactly on its multiples of
// 1000, the positive and the negative ones, with the one longer interval across the wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "saver_fixture.h"

using tavtest::run_saver;

TEST(SaverTicks, WipesFallOnTheCountersMultiplesOfAThousandAcrossTheWrap) {
    // Speed 200 ticks every 5 ms; 66000 ticks take the counter once round and a little more.
    const int ticks = 66000;
    tavtest::SaverRun r = run_saver("/s", "wait " + std::to_string(ticks * 5) + "\nkey a\n",
                                    "[Screen Saver.Tavelo]\nSpeed=200\n");
    ASSERT_EQ(r.status, 0);

    std::vector<int> wipes_at;  // the tick after which each wipe came
    int polygons = 0;
    bool started = false;
    for (const std::string& line : r.trace) {
        if (line.rfind("Polygon(", 0) == 0) ++polygons;
        if (line.rfind("Rectangle(", 0) == 0) {
            if (started) wipes_at.push_back(polygons);
            started = true;  // the first Rectangle is the wipe at start
        }
    }
    ASSERT_EQ(polygons, ticks);

    std::vector<int> expected;
    int16_t counter = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        counter = static_cast<int16_t>(counter + 1);
        if (counter % 1000 == 0) expected.push_back(tick);
    }
    EXPECT_EQ(wipes_at, expected);
    // The interval across the wrap: from 32000 to the counter's -32000, 1536 ticks.
    ASSERT_GT(expected.size(), 33u);
    EXPECT_EQ(expected[32] - expected[31], 1536);
}
