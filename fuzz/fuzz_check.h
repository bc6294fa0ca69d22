// The fuzz targets' one assertion: a failed check prints which target and which condition, then
// aborts, so that libFuzzer keeps the input as a finding. Each target defines kFuzzTarget, the
// name it prints.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tav::fuzz {

[[noreturn]] inline void fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

}  // namespace tav::fuzz

#define CHECK(condition)                                                         \
    do {                                                                         \
        if (!(condition)) ::tav::fuzz::fail(kFuzzTarget, "failed: " #condition); \
    } while (0)
