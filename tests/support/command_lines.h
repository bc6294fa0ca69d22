// The one table of module command lines and the mode each must choose: the saver when the first
// character, or the second behind "/" or "-", is s in either case; the setup dialog otherwise.
// The module reads the letter itself and the launcher reads it again to pick its demo script, so
// both are tested against this table and cannot drift apart.
#pragma once

namespace tav::testing {

inline constexpr const char* kSaverCommandLines[] = {"/s", "-s",   "s",   "S",   "/S",
                                                     "-S", "sfoo", "/sx", "s /c"};
inline constexpr const char* kSetupCommandLines[] = {"",    "/",  "-", " /s", "//s", "--s",
                                                     "-/s", "/c", "c", "x",   "ds"};

}  // namespace tav::testing
