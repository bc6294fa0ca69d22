#include "kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "base/diagnostics.h"

namespace tav::kernel {
namespace {

// The lock descriptors that this process holds, by module name; they stay open until it ends.
std::map<std::string, int>& held_locks() {
    static std::map<std::string, int> locks;
    return locks;
}

// The holders that refused starts found, by module name.
std::map<std::string, LockHolder>& found_holders() {
    static std::map<std::string, LockHolder> holders;
    return holders;
}

// The holder's id goes into the file only after the lock is taken, so a reader sees either
// nothing or a whole number.
void write_own_pid(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    if (::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        (void)::ftruncate(fd, 0);
    }
}

long read_holder_pid(int fd) {
    char text[24] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 && *end == '\n' ? pid : 0;
}

std::string chosen_directory() {
    if (const char* dir = std::getenv("TAVELO_RUNTIME_DIR"); dir && *dir) return dir;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
        return std::string(dir) + "/tavelo";
    }
    return "/tmp/tavelo-" + std::to_string(::geteuid());
}

bool trusted(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool valid_module_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The runtime directory, created when missing; empty with the reason in `problem` when it
// cannot be made or trusted.
std::string trusted_directory(std::string* problem) {
    const std::string dir = chosen_directory();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *problem = "cannot create the runtime directory " + diag::quoted(dir) + ": " +
                   std::strerror(errno);
        return {};
    }
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !trusted(st)) {
        *problem = "the runtime directory " + diag::quoted(dir) +
                   " is not a directory of this user's that only this user may write";
        return {};
    }
    return dir;
}

// The lock cannot be taken: say so, as the user would otherwise believe that a second start is
// refused.
void warn_unlocked(const std::string& problem) {
    diag::warn_once(problem + "; running without the single-instance check");
}

}  // namespace

std::string runtime_directory() {
    std::string problem;
    return trusted_directory(&problem);
}

bool another_instance_running(const std::string& module_name) {
    if (held_locks().count(module_name) != 0) return false;
    if (!valid_module_name(module_name)) return false;
    std::string problem;
    const std::string dir = trusted_directory(&problem);
    if (dir.empty()) {
        warn_unlocked(problem);
        return false;
    }
    const std::string path = dir + "/" + module_name + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        warn_unlocked("cannot open the lock file " + diag::quoted(path) + ": " +
                      std::strerror(errno));
        return false;
    }
    found_holders().erase(module_name);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held_locks()[module_name] = fd;
        write_own_pid(fd);
        return false;
    }
    const bool held_elsewhere = errno == EWOULDBLOCK;
    if (held_elsewhere) found_holders()[module_name] = {path, read_holder_pid(fd)};
    ::close(fd);
    return held_elsewhere;
}

LockHolder last_lock_holder(const std::string& module_name) {
    const auto found = found_holders().find(module_name);
    return found == found_holders().end() ? LockHolder{} : found->second;
}

}  // namespace tav::kernel
