// rand() and srand() with the sequence of the 16-bit Windows C run-time, in place of the C
// library's. The saver's polygon starts from rand(), so this gives the same picture for the same
// start time in every build: Linux, Windows and the web. The generator is the run-time's
// documented one: state = state * 214013 + 2531011, and each result is bits 16 to 30 of the new
// state (0 to 32767). srand sets the state; without it the state is 1.
//
// This file includes nothing of the platform's, so that the Windows build compiles it too.

#include <cstdint>
#include <cstdlib>

#include "base/libc_replacement.h"

namespace {

uint32_t g_rand_state = 1;

}  // namespace

extern "C" int rand(void) TAVELO_LIBC_NOEXCEPT {
    // Unsigned arithmetic wraps modulo 2^32, as the run-time's 32-bit long did.
    g_rand_state = g_rand_state * 214013u + 2531011u;
    return static_cast<int>((g_rand_state >> 16) & 0x7FFFu);
}

extern "C" void srand(unsigned int seed) TAVELO_LIBC_NOEXCEPT {
    g_rand_state = static_cast<uint32_t>(seed);
}
