// The profile files on disk: which file a name stands for, reading one whole, and replacing its
// contents so that no failure or crash leaves it half written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/files.h"

namespace tav::kernel::profile_file {

// The path that a profile file name stands for. A bare name (without "/") lies in the Windows
// directory (the current directory when none is set); a name with a directory is used as given.
// When no file has exactly that name, an existing file in the same directory whose name differs
// only in letter case is taken (the one first in byte order when there are several), so that a
// "control.ini" answers for "CONTROL.INI". Otherwise the name as given, for a file to be created.
std::string resolve(const char* name);

// The largest profile file that is read: far above any real profile (Windows' own profile
// files stopped at 64 KB; a CONTROL.INI holds a few), and large enough that profiles of a
// hundred megabytes, which work, keep working; a write holds about two copies in memory. A
// device such as /dev/zero or a huge sparse file is refused instead of filling the memory.
constexpr std::int64_t kMaxProfileBytes = 128 * 1024 * 1024;

enum class ReadStatus {
    Read,      // `out` holds the file's bytes
    Missing,   // there is no such file
    Failed,    // there is something, but it cannot be read (permissions, an I/O error)
    NotAFile,  // something that is not a regular file: a directory, a pipe, a device
    TooLarge,  // a regular file of more than kMaxProfileBytes
};

// Reads a regular file whole. The open never waits (a pipe without a writer, a device), and
// nothing but a regular file is read.
ReadStatus read(const std::string& path, std::string* out);

// Replaces the file's contents with `bytes`, creating the file when it is missing. The bytes go
// to a new temporary file in the same directory, which is flushed to disk and then renamed over
// the old file, so that a crash or a full disk leaves either the old contents or the new ones
// whole. A new file gets mode 0600; a rewritten one keeps its mode bits and, where the process may
// set them, its owner and group. A symbolic link is followed and its target rewritten (the link
// stays; a dangling link's target is created). A file that we may not write (read-only, or
// another user's) is left alone. On failure the old file is untouched, the temporary file is
// removed, and false is returned.
bool replace(const std::string& path, std::string_view bytes);

// The steps of replace() that can fail.
using Step = files::Step;

// Tests: makes the next replace() fail at `step` as if the system had refused that step.
inline void fail_next_replace_at(Step step) { files::fail_next_at(step); }

}  // namespace tav::kernel::profile_file
