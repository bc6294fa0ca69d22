// Timing two ways of drawing the same polygons in turns within one loop.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

namespace tav::bench {

// Two ways of drawing the same polygons into the same screen, timed in turns within one loop,
// so that both see the same load from the rest of the machine: the memory traffic of other
// programs slows the large screens, which do not fit the processor's caches, by half or more
// from one moment to the next. Each turn draws `turn` polygons of the cycle one way, then as
// many the other way, the second starting `offset` places further on. Reports the mean time a
// polygon of each way and their ratio, first over second.
template <class First, class Second>
inline void run_in_turns(benchmark::State& state, size_t polygons, size_t turn, size_t offset,
                         First&& first, Second&& second) {
    using Clock = std::chrono::steady_clock;
    Clock::duration first_time{}, second_time{};
    size_t i = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (size_t k = 0; k < turn; ++k) first((i + k) % polygons);
        const Clock::time_point t1 = Clock::now();
        for (size_t k = 0; k < turn; ++k) second((i + k + offset) % polygons);
        second_time += Clock::now() - t1;
        first_time += t1 - t0;
        i = (i + turn) % polygons;
    }
    auto mean_us = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() /
               double(state.iterations() * turn);
    };
    state.counters["first_us"] = mean_us(first_time);
    state.counters["second_us"] = mean_us(second_time);
    state.counters["ratio"] = double(first_time.count()) / double(second_time.count());
}

}  // namespace tav::bench
