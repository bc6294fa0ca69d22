// The Windows tests' program: GoogleTest's own options, then the build under test.
// Usage: wine_tests [GTEST OPTIONS] --scr PATH/tavelo.scr --build x64|x86
#include <gtest/gtest.h>

#include <cstring>

#include "windows/wine_session.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tav::testing::ScrUnderTest scr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scr") == 0) scr.scr = argv[i + 1];
        if (std::strcmp(argv[i], "--build") == 0) scr.build = argv[i + 1];
    }
    tav::testing::set_scr_under_test(scr);
    return RUN_ALL_TESTS();
}
