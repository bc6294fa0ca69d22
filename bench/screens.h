// The screen sizes that the benchmarks measure: the saver's smallest, the common one and the
// largest it is meant for.
#pragma once

#include <benchmark/benchmark.h>

namespace tav::bench {

inline void on_screens(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160});
}

}  // namespace tav::bench
