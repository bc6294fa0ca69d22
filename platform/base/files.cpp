#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tav::files {
namespace {

Step armed_fault = Step::None;

// True (with errno set as a full disk would) when a test armed a failure for this step.
bool injected_failure(Step step) {
    if (armed_fault != step) return false;
    armed_fault = Step::None;
    errno = ENOSPC;
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (injected_failure(Step::Write)) return false;
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The real calendar clock: the program's time() follows the display's, which may be virtual.
time_t real_now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of mkostemp

// Removes `path` when its writer is known to be gone: nobody holds its lock, and it is older than
// a minute (a writer creates the file before it can lock it).
void remove_if_abandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    struct stat now_there;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && real_now() - st.st_mtime > 60 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &now_there) == 0 &&
        now_there.st_dev == st.st_dev && now_there.st_ino == st.st_ino) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

// Writes into something that is not a regular file, such as a device or a pipe, without
// creating, truncating or removing it. A pipe that nobody reads fails at once instead of
// waiting for a reader.
bool write_in_place(const std::string& target, std::string_view bytes, std::string* reason) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    bool written =
        flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && write_all(fd, bytes);
    if (!written) *reason = std::strerror(errno);
    if (::close(fd) != 0 && written) {
        *reason = std::strerror(errno);
        written = false;
    }
    return written;
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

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

std::string final_target(std::string path) {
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

void fail_next_at(Step step) { armed_fault = step; }

TemporaryFile::TemporaryFile(const std::string& target)
    : path_(directory_of(target) + "/." + base_name_of(target) + "." +
            std::string(kUniqueLength, 'X')) {
    if (injected_failure(Step::CreateTemporary)) return;
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    created_ = fd_ >= 0;
    // Nobody else knows the name yet, so the lock is free; it marks the writer as alive.
    if (created_) ::flock(fd_, LOCK_EX | LOCK_NB);
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !renamed_) ::unlink(path_.c_str());
}

bool TemporaryFile::write(std::string_view bytes) { return write_all(fd_, bytes); }

bool TemporaryFile::close(bool sync) {
    if (sync && (injected_failure(Step::Sync) || ::fsync(fd_) != 0)) return false;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool TemporaryFile::rename_to(const std::string& target) {
    if (injected_failure(Step::Rename) || ::rename(path_.c_str(), target.c_str()) != 0) {
        return false;
    }
    renamed_ = true;
    return true;
}

void remove_abandoned_temporaries(const std::string& target) {
    const std::string dir = directory_of(target);
    const std::string prefix = "." + base_name_of(target) + ".";
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix))
            continue;
        remove_if_abandoned(dir + "/" + name);
    }
    ::closedir(listing);
}

bool write_output_file(const std::string& path, std::string_view bytes, std::string* reason) {
    const std::string target = final_target(path);
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return write_in_place(target, bytes, reason);

    TemporaryFile temporary(target);
    const mode_t mode = existed ? old.st_mode & 07777 : new_file_mode();
    if (!temporary.created() || ::fchmod(temporary.fd(), mode) != 0 || !temporary.write(bytes) ||
        !temporary.close(false) || !temporary.rename_to(target)) {
        *reason = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace tav::files
