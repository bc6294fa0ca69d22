// What the platform tells the user on standard error: warnings about files and settings it
// will not use, and the pieces of outside input (arguments, script lines, paths) that messages
// repeat. Input is shown escaped and cut, so that no message carries control characters to the
// terminal or repeats a megabyte of text.
#pragma once

#include <string>
#include <string_view>

namespace tav::diag {

// The longest piece of input that a message repeats, in bytes, before it is cut.
constexpr std::size_t kMaxShownInput = 160;

// `input` in single quotes, with control bytes, quotes and backslashes escaped (\n, \t, \xNN,
// \', \\) and cut after kMaxShownInput bytes with "..." and the full length in bytes.
std::string quoted(std::string_view input);

// `message` with every control byte escaped as \xNN (nothing is cut).
std::string printable(std::string_view message);

// Writes "tavelo: MESSAGE" to standard error, made printable; a message that was written once
// in this process is not written again, as the same file is read at many calls.
void warn_once(const std::string& message);

}  // namespace tav::diag
