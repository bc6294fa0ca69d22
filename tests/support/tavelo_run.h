// Running the `tavelo` program as a person or an outside script would, one sandbox a test: a
// scratch directory that is the run's working directory (so that a script's relative snapshot
// and dump files land in it), a Windows directory for CONTROL.INI, and a runtime directory for
// the single-instance lock, handed to the program through TAVELO_RUNTIME_DIR.
//
//   Sandbox box;
//   RunResult r = box.run_script("wait 100\nkey Escape\n", {"/s"});
//   EXPECT_EQ(r.status, 0);
//   EXPECT_TRUE(r.trace.has("KillTimer(16, 1)"));
//   Json dump = r.json("dump.json");
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/json.h"
#include "support/png_image.h"
#include "support/temp_dir.h"
#include "support/trace_lines.h"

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
    int status = -1;            // the exit status; 128 + the signal when one ended the run
    bool timed_out = false;     // killed after RunOptions::timeout_seconds
    std::string out;            // standard output
    std::string err;            // standard error
    TraceLines trace;           // the trace file's lines
    std::filesystem::path dir;  // the working directory, where relative files are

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

struct RunFiles;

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
    friend class PipedRun;
    // The files of the next run, its script and standard input written.
    RunFiles prepare(const RunOptions& options) const;
    // Waits for a started run and gathers what it left.
    RunResult collect(pid_t pid, const RunOptions& options, const RunFiles& files) const;

    TempDir dir_;
    mutable int runs_ = 0;
};

// A run driven over pipes, as another program drives it with --script=-: lines go to its
// standard input as the test writes them, and its standard output is read a line at a time.
//
//   RunOptions options;
//   options.options = {"--script=-"};
//   PipedRun run(box, options);
//   run.send("dump -\n");
//   std::optional<std::string> line = run.read_line();
class PipedRun {
public:
    PipedRun(const Sandbox& box, const RunOptions& options);
    ~PipedRun();
    PipedRun(const PipedRun&) = delete;
    PipedRun& operator=(const PipedRun&) = delete;

    bool send(const std::string& text);
    // The next line of standard output, without its line break; nothing when none came in time
    // or the output ended.
    std::optional<std::string> read_line(int timeout_ms = 20000);
    // Ends the run's standard input: the script runs out.
    void close_input();
    // Closes the input, waits for the run to end and gathers it; `out` holds what standard
    // output had left unread.
    RunResult finish();

private:
    const Sandbox& box_;
    RunOptions options_;
    std::unique_ptr<RunFiles> files_;
    pid_t pid_ = -1;
    int to_run_ = -1;
    int from_run_ = -1;
    std::string buffer_;
};

// The path of the program under test.
const char* tavelo_binary();

}  // namespace tav::testing
