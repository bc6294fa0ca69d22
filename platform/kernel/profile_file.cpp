#include "kernel/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "base/runtime.h"
#include "kernel/cp1252.h"

namespace tav::kernel::profile_file {
namespace {

Step armed_fault = Step::None;

// True (with errno set as a full disk would) when a test armed a failure for this step.
bool injected_failure(Step step) {
    if (armed_fault != step) return false;
    armed_fault = Step::None;
    errno = ENOSPC;
    return true;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// An entry of `dir` whose name matches `base` without regard to case; empty when there is none.
std::string find_ignoring_case(const std::string& dir, const std::string& base) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return {};
    std::string best;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!equal_ignoring_case(name, base)) continue;
        if (best.empty() || name < std::string_view(best)) best = name;
    }
    ::closedir(listing);
    return best;
}

// Follows symbolic links to the file that finally holds the contents, which may not exist yet.
std::string follow_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : directory_of(path) + "/" + target;
    }
    return path;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (injected_failure(Step::Write)) return false;
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A temporary file that is removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
        : path_(directory_of(target) + "/." + base_name_of(target) + ".XXXXXX") {
        if (!injected_failure(Step::CreateTemporary)) fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool open() {
        created_ = fd_ >= 0;
        return created_;
    }
    int fd() const { return fd_; }

    // Flushes the contents to disk and closes the file.
    bool sync_and_close() {
        if (injected_failure(Step::Sync) || ::fsync(fd_) != 0) return false;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

    bool rename_to(const std::string& target) {
        if (injected_failure(Step::Rename) || ::rename(path_.c_str(), target.c_str()) != 0) {
            return false;
        }
        renamed_ = true;
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

// Makes a rename in `dir` durable. Its failure is not reported: the new contents are in place.
void sync_directory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives the new file the old one's owner and mode; a new file gets mode 0600. Changing the
// owner fails without privilege unless it is ours already, which is no reason to give up.
bool copy_attributes(int fd, const struct stat* old) {
    if (!old) return ::fchmod(fd, 0600) == 0;
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        // Keep going: the file stays ours, with the old mode bits below.
    }
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}

}  // namespace

std::string resolve(const char* name) {
    const std::string given = name;
    std::string path = given;
    if (given.find('/') == std::string::npos && !runtime::windows_dir().empty()) {
        path = runtime::windows_dir() + "/" + given;
    }
    if (exists(path)) return path;
    const std::string dir = directory_of(path);
    const std::string match = find_ignoring_case(dir, base_name_of(path));
    if (match.empty()) return path;
    return path.find('/') == std::string::npos ? match : dir + "/" + match;
}

ReadStatus read(const std::string& path, std::string* out) {
    out->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out->clear();
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        out->append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Read;
}

// Removes what writers that were killed between creating their temporary file and renaming it
// left beside `target`. Only files older than a minute go: a write under way is never that slow.
void remove_stale_temporaries(const std::string& target) {
    const std::string dir = directory_of(target);
    const std::string prefix = "." + base_name_of(target) + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60)
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

bool replace(const std::string& path, std::string_view bytes) {
    const std::string target = follow_links(path);
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;
    // A file that its owner made read-only is not replaced behind the owner's back, even though
    // the directory would allow the rename (and even for root, as Windows refuses it too).
    if (existed && !(old.st_mode & S_IWUSR)) return false;
    remove_stale_temporaries(target);

    TemporaryFile temporary(target);
    if (!temporary.open()) return false;
    if (!write_all(temporary.fd(), bytes)) return false;
    if (!copy_attributes(temporary.fd(), existed ? &old : nullptr)) return false;
    if (!temporary.sync_and_close()) return false;
    if (!temporary.rename_to(target)) return false;
    sync_directory(directory_of(target));
    return true;
}

void fail_next_replace_at(Step step) { armed_fault = step; }

}  // namespace tav::kernel::profile_file
