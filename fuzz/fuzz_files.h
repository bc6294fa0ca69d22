// The files of the fuzz targets that run on real files: a directory of the process's own, in
// memory where the machine has one (so that a write's flush to disk costs nothing), and files
// written whole. A failure ends the target as a failed check does, naming `target`.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "fuzz_check.h"

namespace tav::fuzz {

inline std::string make_work_dir(const char* target, const char* name) {
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += std::string("/tavelo-fuzz-") + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) fail(target, "cannot make a directory");
    return pattern;
}

inline void write_whole_file(const char* target, const std::string& path, std::string_view bytes,
                             mode_t mode = 0600) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) fail(target, "cannot write a file");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) fail(target, "cannot write a file");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

}  // namespace tav::fuzz
