// The profile files on disk: which file a name stands for, reading one whole, and replacing its
// contents so that no failure or crash leaves it half written.
#pragma once

#include <string>
#include <string_view>

namespace tav::kernel::profile_file {

// The path that a profile file name stands for. A bare name (without "/") lies in the Windows
// directory (the current directory when none is set); a name with a directory is used as given.
// When no file has exactly that name, an existing file in the same directory whose name differs
// only in letter case is taken (the one first in byte order when there are several), so that a
// "control.ini" answers for "CONTROL.INI". Otherwise the name as given, for a file to be created.
std::string resolve(const char* name);

enum class ReadStatus {
    Read,     // `out` holds the file's bytes
    Missing,  // there is no such file
    Failed,   // there is something, but it cannot be read (a directory, an I/O error)
};

ReadStatus read(const std::string& path, std::string* out);

// Replaces the file's contents with `bytes`, creating the file when it is missing. The bytes go
// to a new temporary file in the same directory, which is flushed to disk and then renamed over
// the old file, so that a crash or a full disk leaves either the old contents or the new ones
// whole. A new file gets mode 0600; a rewritten one keeps its mode bits and, where the process may
// set them, its owner and group. A symbolic link is followed and its target rewritten. On failure
// the old file is untouched, the temporary file is removed, and false is returned.
bool replace(const std::string& path, std::string_view bytes);

// The steps of replace() that can fail.
enum class Step { None, CreateTemporary, Write, Sync, Rename };

// Tests: makes the next replace() fail at `step` as if the system had refused that step.
void fail_next_replace_at(Step step);

}  // namespace tav::kernel::profile_file
