/*
 * Puts its own write, fsync and rename in front of the C library's; each notes the call and then
 * passes it on to the next definition. All share one pointer to the open log, which a FileCallLog
 * sets on construction and clears on destruction, and a null pointer turns noting off.
 */
#include "file_call_log.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tav::testing {
namespace {

std::vector<std::string>* open_log = nullptr;

void note(const std::string& call) {
    if (!open_log) return;
    // Two "write 5" in a row become one, but a sync between them keeps both.
    if (!open_log->empty() && open_log->back() == call && call.rfind("write", 0) == 0) return;
    std::vector<std::string>* log = open_log;
    open_log = nullptr;  // the note itself may allocate, which must not be noted
    log->push_back(call);
    open_log = log;
}

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

FileCallLog::FileCallLog() { open_log = new std::vector<std::string>; }

FileCallLog::~FileCallLog() {
    delete open_log;
    open_log = nullptr;
}

std::vector<std::string> FileCallLog::calls() const {
    return open_log ? *open_log : std::vector<std::string>();
}

}  // namespace tav::testing

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    // Looked up on the first call and kept.
    static const auto real =
        tav::testing::next_definition<ssize_t (*)(int, const void*, size_t)>("write");
    if (tav::testing::open_log) tav::testing::note("write " + std::to_string(fd));
    return real(fd, bytes, count);
}

extern "C" int fsync(int fd) {
    static const auto real = tav::testing::next_definition<int (*)(int)>("fsync");
    if (tav::testing::open_log) {
        struct stat st;
        // A descriptor that fstat cannot read is noted as a file.
        const bool directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        tav::testing::note(directory ? "sync directory" : "sync file " + std::to_string(fd));
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real =
        tav::testing::next_definition<int (*)(const char*, const char*)>("rename");
    tav::testing::note("rename");
    return real(from, to);
}
