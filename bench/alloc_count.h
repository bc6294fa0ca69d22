// Heap allocations made by this process so far, counted by the benchmark binary's own global
// operator new; the benchmarks compare the count before and after the code they watch.
#pragma once

#include <cstdint>

namespace tav::bench {

uint64_t allocations();

}  // namespace tav::bench
