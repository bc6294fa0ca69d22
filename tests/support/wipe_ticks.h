// The ticks after which the saver wipes its screen, from anchors worked out by hand rather than
// from the counter's arithmetic: in each period of 65536 ticks the first wipe comes at tick 1000
// and 32 wipes come 1000 ticks apart up to tick 32000; the counter then wraps (tick 32768) and
// reaches -32000 at tick 33536, from where 33 wipes come 1000 ticks apart up to tick 65536,
// where the counter is 0 again.
#pragma once

#include <vector>

namespace tav::testing {

inline std::vector<long> wipe_ticks_up_to(long ticks) {
    constexpr long kPeriod = 65536;
    std::vector<long> wipes;
    for (long base = 0; base < ticks; base += kPeriod) {
        for (long tick = base + 1000; tick <= base + 32000 && tick <= ticks; tick += 1000)
            wipes.push_back(tick);
        for (long tick = base + 33536; tick <= base + 65536 && tick <= ticks; tick += 1000)
            wipes.push_back(tick);
    }
    return wipes;
}

}  // namespace tav::testing
