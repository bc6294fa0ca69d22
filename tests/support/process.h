// A child process of a test: started with the test's environment plus changes, its output to
// a log, waited for with a bound, and killed when its owner goes if it still runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tav::testing {

using std::chrono::milliseconds;

// True when `tool` is an executable file in a folder of PATH.
bool tool_on_path(const std::string& tool);

// The unprivileged user ("nobody") that tests run programs as when they run as root, for
// programs that refuse root or should not have it.
constexpr uid_t kNobody = 65534;
// `argv` as kNobody when this process runs as root, behind setpriv, which also has it killed
// when this process ends, however it ends (a test killed at its time limit leaves nothing
// behind); `argv` unchanged otherwise.
std::vector<std::string> as_nobody_when_root(std::vector<std::string> argv);
// Makes a file or folder (and all below it) the user's own, as that user and its group, so that
// a program run as nobody can use a test's scratch folder.
void give_to(uid_t uid, const std::filesystem::path& path);

// A child process, killed when this object goes if it is still running.
class Process {
public:
    // Starts `argv` (looked up in PATH) with the test's environment plus `env` ("NAME=value";
    // a bare "NAME" removes the variable), its output going to `log` (empty: /dev/null). The
    // child inherits every descriptor that is not marked close-on-exec. Its standard input
    // reads from the descriptor `input`, or from /dev/null when that is -1.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::filesystem::path& log, int input = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // Waits at most `timeout` for the end: the exit status, or 128 + the signal that ended it;
    // empty when the process still runs.
    std::optional<int> wait(milliseconds timeout);
    bool running();
    // True once the process has ended through a signal rather than by exiting.
    bool signaled() const { return signaled_; }
    bool dumped_core() const { return core_; }
    void send(int signal_number);
    void kill_now();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    bool signaled_ = false;
    bool core_ = false;
};

// Waits at most `timeout` for the program's end. One that still runs then fails the test, with
// `output` (what it wrote) and is killed; the status is empty then.
std::optional<int> finish_or_kill(Process& program, milliseconds timeout,
                                  const std::string& output);

}  // namespace tav::testing
