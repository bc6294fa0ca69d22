// A test that cannot run here (a tool or a privilege is missing) says why. In a developer's own
// run it skips; under ./test.sh, which sets TAVELO_EVERY_TEST=1, it fails, so that the README's
// test command either runs every test or fails and names what stood in the way.
//
//   if (!tools_present(&missing)) TAVELO_CANNOT_RUN("these tests need " << missing);
#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace tav::testing {

inline bool every_test_must_run() {
    const char* value = std::getenv("TAVELO_EVERY_TEST");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace tav::testing

#define TAVELO_CANNOT_RUN(why)                                                             \
    do {                                                                                   \
        if (::tav::testing::every_test_must_run())                                         \
            FAIL() << "cannot run: " << why << " (TAVELO_EVERY_TEST=1 lets no test skip)"; \
        GTEST_SKIP() << "skipped: " << why;                                                \
    } while (0)
