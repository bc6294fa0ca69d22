// Records the calls that make a profile write durable (write, fsync of a file, rename, fsync of
// a directory) in the order in which the code under test makes them. This test program defines
// those C library functions itself and passes every call on to the C library, so the record
// shows whatever the code calls, however it is written; only while a log is open.
#pragma once

#include <string>
#include <vector>

namespace tav::testing {

class FileCallLog {
public:
    FileCallLog();
    ~FileCallLog();
    FileCallLog(const FileCallLog&) = delete;
    FileCallLog& operator=(const FileCallLog&) = delete;

    // One word a call, consecutive writes to the same file as one: "write 5", "sync file 5",
    // "rename", "sync directory".
    std::vector<std::string> calls() const;
};

}  // namespace tav::testing
