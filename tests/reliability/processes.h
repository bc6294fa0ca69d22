// Runs of the tavelo program that overlap: started without waiting for them, held at a gate so
// that several start at the same moment, killed at any point, and waited for with a deadline.
// Each run gets its files in the sandbox under a name of its own: script-NAME.txt,
// trace-NAME.txt, stdout-NAME.txt and stderr-NAME.txt.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/tavelo_run.h"

namespace tav::testing {

class Gate {
public:
    Gate();
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // The end that a held process waits on.
    int wait_end() const { return fds_[0]; }
    // Lets every process waiting at the gate go on.
    void open();

private:
    int fds_[2] = {-1, -1};
};

struct Started {
    pid_t pid = -1;
    std::string name;
};

// Starts `tavelo --display=headless --windows-dir=... --trace=... --script=... OPTIONS --
// ARGS` in the sandbox, with `script` as its script. With a gate, the new process waits until
// the gate opens before it executes the program.
Started start_tavelo(const Sandbox& box, const std::string& name, const std::string& script,
                     const std::vector<std::string>& module_args, const Gate* gate = nullptr,
                     const std::vector<std::string>& options = {});

// The exit status, 128 + the signal when one ended the run; a run still going after the
// deadline is killed and gives -1.
int wait_for_exit(pid_t pid, int timeout_seconds = 60);

// What a run left in its files.
std::string trace_of(const Sandbox& box, const Started& run);
std::string stderr_of(const Sandbox& box, const Started& run);
std::string stdout_of(const Sandbox& box, const Started& run);

// Waits until the run's trace holds `text`; false when it has not after `timeout_ms` or the
// run has ended.
bool wait_for_trace(const Sandbox& box, const Started& run, const std::string& text,
                    int timeout_ms = 20000);

}  // namespace tav::testing
