#include "kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

namespace tav::kernel {
namespace {

// The lock descriptors that this process holds, by module name; they stay open until it ends.
std::map<std::string, int>& held_locks() {
    static std::map<std::string, int> locks;
    return locks;
}

std::string chosen_directory() {
    if (const char* dir = std::getenv("TAVELO_RUNTIME_DIR"); dir && *dir) return dir;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
        return std::string(dir) + "/tavelo";
    }
    return "/tmp/tavelo-" + std::to_string(::geteuid());
}

bool trusted(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool valid_module_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

std::string runtime_directory() {
    const std::string dir = chosen_directory();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !trusted(st)) return {};
    return dir;
}

bool another_instance_running(const std::string& module_name) {
    if (held_locks().count(module_name) != 0) return false;
    if (!valid_module_name(module_name)) return false;
    const std::string dir = runtime_directory();
    if (dir.empty()) return false;
    const std::string path = dir + "/" + module_name + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held_locks()[module_name] = fd;
        return false;
    }
    const bool held_elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return held_elsewhere;
}

}  // namespace tav::kernel
