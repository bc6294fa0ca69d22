// The platform started inside the test process on the headless display, for tests that call a
// WinMain or window procedures of their own. Each test runs in a process of its own, so one
// platform a test is all there is.
//
// The script runs as the code under test waits for input, and when it is used up while the
// code still waits, the process ends with status 3 (a faulty line: status 2). End the script
// with the input that makes the code under test return, or expect the exit with EXPECT_EXIT.
//
//   HeadlessPlatform platform("wait 50\nkey Escape\n");
//   ASSERT_TRUE(platform.started()) << platform.error();
//   EXPECT_EQ(platform.run_win_main(MyWinMain, "/s"), 0);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/resource_table.h"
#include "support/temp_dir.h"
#include "winapi.h"

namespace tav::testing {

struct HeadlessOptions {
    int width = 640;
    int height = 480;
    int64_t start_time = 1'000'000'000;  // a fixed calendar time, so that runs repeat
    const res::ResourceTable* resources = nullptr;
    std::vector<std::string>* trace = nullptr;  // collects the trace lines when given
};

class HeadlessPlatform {
public:
    explicit HeadlessPlatform(const std::string& script, const HeadlessOptions& options = {});
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    bool started() const { return started_; }
    const std::string& error() const { return error_; }

    // A fresh directory for this test, holding the Windows directory (windows/) and the
    // runtime directory of the single-instance lock (runtime/).
    const TempDir& dir() const { return dir_; }
    std::string windows_dir() const { return dir_.file("windows").string(); }

    // Calls a WinMain as the launcher does, with its instance handles and this command line.
    int run_win_main(int (*win_main)(HINSTANCE, HINSTANCE, LPSTR, int),
                     const std::string& command_line);

private:
    TempDir dir_;
    bool started_ = false;
    std::string error_;
};

}  // namespace tav::testing
