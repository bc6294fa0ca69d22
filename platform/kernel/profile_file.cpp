#include "kernel/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/runtime.h"
#include "kernel/cp1252.h"

namespace tav::kernel::profile_file {
namespace {

using files::base_name_of;
using files::directory_of;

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

// Reads what is left of an open regular file, up to one byte past the limit.
ReadStatus read_contents(int fd, std::string* out) {
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadStatus::Failed;
        if (n == 0) return ReadStatus::Read;
        out->append(chunk, static_cast<std::size_t>(n));
        // The file may have grown since its size was checked.
        if (out->size() > static_cast<std::size_t>(kMaxProfileBytes)) return ReadStatus::TooLarge;
    }
}

ReadStatus read_open_file(int fd, std::string* out) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return ReadStatus::Failed;
    if (!S_ISREG(st.st_mode)) return ReadStatus::NotAFile;
    if (st.st_size > kMaxProfileBytes) return ReadStatus::TooLarge;
    out->reserve(static_cast<std::size_t>(st.st_size));
    return read_contents(fd, out);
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

// A file that we may not write is not replaced behind its owner's back, even though the
// directory would allow the rename: one its owner made read-only (even for root, as Windows
// refuses it too), and one of another user's that we have no right to write.
bool may_write(const std::string& target, const struct stat& st) {
    if (!(st.st_mode & S_IWUSR)) return false;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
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
    // Without O_NONBLOCK, opening a pipe waits for a writer, for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    }
    const ReadStatus status = read_open_file(fd, out);
    const int reason = errno;
    ::close(fd);
    errno = reason;
    if (status != ReadStatus::Read) out->clear();
    return status;
}

bool replace(const std::string& path, std::string_view bytes) {
    const std::string target = files::final_target(path);
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;
    if (existed && !may_write(target, old)) return false;
    files::remove_abandoned_temporaries(target);

    files::TemporaryFile temporary(target);
    if (!temporary.created()) return false;
    if (!temporary.write(bytes)) return false;
    if (!copy_attributes(temporary.fd(), existed ? &old : nullptr)) return false;
    if (!temporary.close(true)) return false;
    if (!temporary.rename_to(target)) return false;
    // Makes the rename durable. Its failure is not reported: the new contents are in place.
    const int dir = ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace tav::kernel::profile_file
