// The formatter behind wsprintf, apart from the API function so that it can be driven directly.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace tav::kernel {

// Windows writes at most this many bytes, the terminating zero included.
constexpr std::size_t kWsprintfLimit = 1024;

// One argument as the formatter took it from the list (for the trace).
struct FormatArgument {
    const char* text = nullptr;  // for %s (the argument as passed, possibly NULL)
    long long number = 0;        // for every other conversion, as it was printed
    bool is_text = false;
};
using ArgumentSink = void (*)(void* context, const FormatArgument& argument);

// Formats like the Windows 3.1 wsprintf into `out`, writing at most `capacity` bytes (the zero
// included; capacity must be at least 1), and returns the number of bytes before the zero.
//
// Conversions: %d %i %u %x %X %c %s and %%; an "l" before d, i, u, x or X takes a LONG. Flags
// "-" (align left), "0" (pad with zeros), "#" (0x or 0X before a non-zero hex number), a width
// and a precision (".n": at most n characters of a text, at least n digits of a number). As on
// 16-bit Windows an int is 16 bits wide: %d prints the argument (an int, by C's promotion) cut to
// a signed 16-bit value, %u %x %X cut to an unsigned one. %ld %lu %lx read a LONG (32 bits). A
// NULL text prints "(null)". Any other character after "%" is printed as it is.
int format_windows(char* out, std::size_t capacity, const char* format, va_list args,
                   ArgumentSink sink = nullptr, void* context = nullptr);

}  // namespace tav::kernel
