// Running the `tavelo` program as a person or an outside script would, one sandbox a test: a
// scratch directory that is the run's working directory (so that a script's relative snapshot
// and dump files land in it), a Windows directory for CONTROL.INI, and a runtime directory for
// the single-instance lock, handed to the program through TAVELO_RUNTIME_DIR.
//
//   Sandbox box;
//   RunResult r = box.run_script("wait 100\nkey Escape\n", {"/s"});
//   EXPECT_EQ(r.status, 0);
//   Json dump = r.json("dump.json");
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/json.h"
#include "support/png_image.h"
#include "support/temp_dir.h"

namespace tav::testing {

struct RunOptions {
    std::optional<std::string> script;     // written to a file and given as --script
    std::vector<std::string> module_args;  // the module's command line, given after "--"
    std::vector<std::string> options;      // further platform options, given before "--"
    bool headless = true;                  // adds --display=headless
    bool windows_dir = true;               // adds --windows-dir=<the sandbox's>
    bool trace = true;                     // adds --trace=trace.txt
    bool separator = true;                 // puts "--" before the module's arguments
    std::string stdin_text;                // the run's standard input
    std::vector<std::pair<std::string, std::string>> env;  // set for this run only
    int timeout_seconds = 60;
};

struct RunResult {
    int status = -1;         // the exit status; 128 + the signal when one ended the run
    bool timed_out = false;  // killed after RunOptions::timeout_seconds
    std::string out;         // standard output
    std::string err;         // standard error
    std::vector<std::string> trace;  // the trace file's lines
    std::filesystem::path dir;       // the working directory, where relative files are

    // A file that the run wrote, relative to its working directory.
    std::string file(const std::string& name) const;
    // A dump that the run wrote, parsed; a failed expectation and a null value if it is not
    // JSON.
    Json json(const std::string& name) const;
    // A snapshot that the run wrote; a failed expectation and an empty image if unreadable.
    Image png(const std::string& name) const;
    // Everything that the run printed, for failure messages.
    std::string describe() const;
};

class Sandbox {
public:
    Sandbox();

    const TempDir& dir() const { return dir_; }
    std::filesystem::path windows_dir() const { return dir_.file("windows"); }
    std::filesystem::path runtime_dir() const { return dir_.file("runtime"); }

    // CONTROL.INI in the sandbox's Windows directory.
    std::string control_ini() const;
    void write_control_ini(const std::string& text) const;

    RunResult run(const RunOptions& options) const;
    RunResult run_script(const std::string& script,
                         const std::vector<std::string>& module_args = {}) const;

private:
    TempDir dir_;
    mutable int runs_ = 0;
};

// The path of the program under test.
const char* tavelo_binary();

}  // namespace tav::testing
