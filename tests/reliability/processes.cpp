/*
 * Starts tavelo as a child process by fork and execve, and watches it by polling its exit state
 * and its trace file. The parent builds all strings, vectors and the script file first; the child
 * then waits at the gate if there is one, redirects its standard streams to files and executes the
 * program. The pid and name handed back tie the later calls to that run: the pid for waiting, the
 * name for finding its files.
 */
#include "reliability/processes.h"
#include "support/exec_args.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace tav::testing {
namespace {

std::vector<std::string> environment_for(const Sandbox& box) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view var(*entry);
        // Inherited values of both variables are dropped: the sandbox's runtime directory is
        // appended below, and the Windows directory is given as an option by start_tavelo().
        if (var.rfind("TAVELO_RUNTIME_DIR=", 0) == 0 || var.rfind("TAVELO_WINDOWS_DIR=", 0) == 0) {
            continue;
        }
        env.emplace_back(var);
    }
    env.push_back("TAVELO_RUNTIME_DIR=" + box.runtime_dir().string());
    return env;
}

// In the new process: everything it needs was prepared before the fork, so that it only makes
// system calls here.
[[noreturn]] void become_tavelo(int gate_fd, const std::string& cwd, const std::string& out,
                                const std::string& err, char** argv, char** envp) {
    if (gate_fd >= 0) {
        char ignored;
        // No byte is ever written to the gate: read() blocks while a write end is open anywhere
        // and returns 0 once the last one is closed.
        while (::read(gate_fd, &ignored, 1) > 0) {}
    }
    const int null_in = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit() skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    if (null_in < 0 || out_fd < 0 || err_fd < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(null_in, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// True when the process has ended; it is left to be reaped by wait_for_exit().
bool has_ended(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the exit status in place for a later waitpid(). With WNOHANG, waitid() also
    // returns 0 when nothing has ended, and si_pid then stays 0.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

}  // namespace

Gate::Gate() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

Gate::~Gate() {
    // Processes still held are let go, so none waits forever on a gate that is gone.
    open();
    if (fds_[0] >= 0) ::close(fds_[0]);
}

void Gate::open() {
    // The -1 set below makes a second call, such as the destructor's, do nothing.
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
}

Started start_tavelo(const Sandbox& box, const std::string& name, const std::string& script,
                     const std::vector<std::string>& module_args, const Gate* gate,
                     const std::vector<std::string>& options) {
    const auto file = [&](const std::string& kind) {
        return box.dir().file(kind + "-" + name + ".txt").string();
    };
    box.dir().write("script-" + name + ".txt", script);
    std::vector<std::string> args = {tavelo_binary(), "--display=headless",
                                     "--windows-dir=" + box.windows_dir().string(),
                                     "--trace=" + file("trace"), "--script=" + file("script")};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    args.insert(args.end(), module_args.begin(), module_args.end());
    std::vector<std::string> env = environment_for(box);
    // The pointers lead into args and env, so neither may change from here to the fork.
    std::vector<char*> argv = tav::testing::exec_pointers(args);
    std::vector<char*> envp = tav::testing::exec_pointers(env);
    const std::string cwd = box.dir().path().string();
    const std::string out = file("stdout");
    const std::string err = file("stderr");

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The gate's write end is closed on exec only; a held process must not keep it open.
        const int gate_fd = gate ? gate->wait_end() : -1;
        // The read end is spared for the wait and closes by itself at execve, through O_CLOEXEC.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != gate_fd) ::close(fd);
        }
        become_tavelo(gate_fd, cwd, out, err, argv.data(), envp.data());
    }
    return {pid, name};
}

int wait_for_exit(pid_t pid, int timeout_seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // A pid already reaped ends here, so each run can be waited for only once.
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A run ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string trace_of(const Sandbox& box, const Started& run) {
    // The name must match the one start_tavelo() builds: run "first" has trace-first.txt.
    return box.dir().read("trace-" + run.name + ".txt");
}

std::string stderr_of(const Sandbox& box, const Started& run) {
    return box.dir().read("stderr-" + run.name + ".txt");
}

std::string stdout_of(const Sandbox& box, const Started& run) {
    return box.dir().read("stdout-" + run.name + ".txt");
}

bool wait_for_trace(const Sandbox& box, const Started& run, const std::string& text,
                    int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (trace_of(box, run).find(text) != std::string::npos) return true;
        if (has_ended(run.pid)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace tav::testing
