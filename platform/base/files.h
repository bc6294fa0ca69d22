// Writing files so that nothing that was there before is lost or bent: a new file beside the
// target that replaces it only when complete, and which tells other writers whether its writer
// is still alive; and the outputs of a run (pictures, dumps), which never remove or replace
// what they did not make.
#pragma once

#include <string>
#include <string_view>

namespace tav::files {

// The directory part and the last part of a path ("." and the path for a bare name).
std::string directory_of(const std::string& path);
std::string base_name_of(const std::string& path);

// Follows symbolic links to the path that finally holds the contents, which may not exist yet
// (the target of a dangling link). A loop of links ends after 40 steps at the last path read.
std::string final_target(std::string path);

// The steps of a replacement that can fail.
enum class Step { None, CreateTemporary, Write, Sync, Rename };

// Tests: makes the next replacement fail at `step` as if the system had refused that step.
void fail_next_at(Step step);

// A new file ".NAME.XXXXXX" beside the target NAME, open for writing, which is removed again
// unless it was renamed into place. Its writer holds an exclusive lock on it for as long as the
// file is open, so that others can tell a write under way from one whose writer was killed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool write(std::string_view bytes);
    // Flushes the contents to disk (when `sync` is set) and closes the file.
    bool close(bool sync);
    bool rename_to(const std::string& target);

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

// Removes the temporary files beside `target` whose writers are gone: killed between creating
// them and renaming them into place. A file whose writer still holds its lock stays, and so
// does one younger than a minute by the real clock, which may be a write just starting.
void remove_abandoned_temporaries(const std::string& target);

// Writes `bytes` as the whole contents of the output file `path`, following symbolic links.
// A regular file, or a new one, is written as a new file beside it that replaces it when
// complete (a new file gets mode 0666 less the umask, a replaced one keeps its mode). Anything
// else that exists there (a device, a pipe) is written to in place and never removed. On
// failure `reason` says why (the system's words), and nothing we did not make is removed.
bool write_output_file(const std::string& path, std::string_view bytes, std::string* reason);

}  // namespace tav::files
