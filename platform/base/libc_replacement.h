// For the C library functions that the platform defines in place of the C library's own
// (time, rand, srand): their declarations must match the C library's, and only the GNU C
// library declares them as throwing nothing.
#pragma once

#if defined(__GLIBC__)
#define TAVELO_LIBC_NOEXCEPT noexcept
#else
#define TAVELO_LIBC_NOEXCEPT
#endif
