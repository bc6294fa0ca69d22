// The platform started in the benchmark process on the headless display, with a Windows
// directory of its own whose CONTROL.INI sets the saver's speed, as the launcher would start
// it; and the saver's window made as its WinMain makes it, for benchmarks that call the
// module's procedures one at a time.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "winapi.h"

namespace tav::bench {

// A fresh directory for the Windows directory and the instance lock, removed at exit.
class BenchDirectory {
public:
    explicit BenchDirectory(int speed);

    std::string windows_dir() const { return root_.file("windows").string(); }
    std::string path() const { return root_.path().string(); }

private:
    testing::TempDir root_;
};

// Starts the platform (false and a reason when it cannot), and stops it at the end.
class BenchPlatform {
public:
    BenchPlatform(const BenchDirectory& dir, int width, int height, const std::string& script);
    ~BenchPlatform();
    BenchPlatform(const BenchPlatform&) = delete;
    BenchPlatform& operator=(const BenchPlatform&) = delete;

    bool started() const { return started_; }
    const std::string& error() const { return error_; }

    // Runs the module's WinMain with this command line, as the launcher does.
    int run_win_main(const char* command_line);

private:
    bool started_ = false;
    std::string error_;
};

// Registers the saver's class and makes its full-screen window as the module's WinMain does,
// which also places the corners and starts the timer; the screen is wiped once. 0 on failure.
HWND make_saver_window(int width, int height);

// Runs the program (TAVELO_BINARY, or the one that TAVELO_BENCH_PROGRAM names) with these
// arguments and waits for its end: its exit status, or -1 when it did not start or ended by a
// signal. `cpu_seconds` (when given) gets the user and system time that it used.
int run_program(const std::vector<std::string>& args, double* cpu_seconds = nullptr);

}  // namespace tav::bench
