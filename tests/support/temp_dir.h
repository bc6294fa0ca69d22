// A scratch directory for one test, removed with everything in it when the test ends. Set
// TAVELO_KEEP_TEST_DIRS to keep it for a look afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace tav::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

    // Writes a file below the directory, creating its folders.
    void write(const std::string& name, const std::string& text) const;
    // Reads a file below the directory; empty when it does not exist.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace tav::testing
