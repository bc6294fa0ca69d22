/*
 * Starts child processes with posix_spawn and follows them by polling. The constructor lays
 * changes over the test's environment, sets up the standard streams and spawns. wait() is the one
 * place that collects the child's end; running(), kill_now(), the destructor and finish_or_kill()
 * go through it. Once status_ is set, the process id is no longer waited for or signalled.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/exec_args.h"

extern char** environ;

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    const auto changed = [&](std::string_view entry) {
        for (const std::string& c : changes) {
            // A bare name has no '=', so substr keeps all of it. The comparison adds the '='
            // again, which keeps a change of "PATH" from dropping "PATHEXT=...".
            const std::string name = c.substr(0, c.find('='));
            if (entry.rfind(name + "=", 0) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!changed(*e)) env.emplace_back(*e);
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

}  // namespace

bool tool_on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

std::vector<std::string> as_nobody_when_root(std::vector<std::string> argv) {
    if (geteuid() == 0) {
        const std::string id = std::to_string(kNobody);
        // The "--" ends setpriv's own options, so that those of the program are left to the
        // program.
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups",
                                   "--pdeathsig", "KILL", "--"});
    }
    return argv;
}

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::filesystem::path& log, int input) {
    std::vector<std::string> args = argv;
    std::vector<std::string> vars = environment_with(env);
    std::vector<char*> argp = tav::testing::exec_pointers(args);
    std::vector<char*> envp = tav::testing::exec_pointers(vars);
    const std::string out = log.empty() ? "/dev/null" : log.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Duplicated after descriptor 1 has been opened, since the actions run in order. Both streams
    // then share one file offset; opening the log twice would let them overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A process group of its own, so that a terminal's Ctrl+C reaches the test alone.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    if (posix_spawnp(&pid_, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // A failed start counts as ended with 127, the shell's status for a command not found. With
    // status_ set, pid -1 never reaches waitpid or kill, where it would mean any child or every
    // process that may be signalled.
    if (pid_ < 0) status_ = 127;
}

Process::~Process() {
    if (running()) kill_now();
}

std::optional<int> Process::wait(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The child is asked at least once, even with a timeout of 0, which is what running() relies
    // on. An end by SIGKILL gives 128 + 9 = 137.
    while (!status_) {
        int raw = 0;
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            signaled_ = WIFSIGNALED(raw);
            core_ = signaled_ && WCOREDUMP(raw);
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (done < 0 || Clock::now() >= deadline) break;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return status_;
}

bool Process::running() { return !wait(milliseconds(0)).has_value(); }

void Process::send(int signal_number) {
    // After the child has been collected, the system may give its number to another process.
    if (!status_) ::kill(pid_, signal_number);
}

void Process::kill_now() {
    send(SIGKILL);
    wait(milliseconds(5000));
}

void give_to(uid_t uid, const std::filesystem::path& path) {
    // lchown changes a symbolic link itself and leaves its target alone. When the first change is
    // refused, the rest is not tried.
    if (lchown(path.c_str(), uid, uid) != 0) return;
    if (!std::filesystem::is_directory(path)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        (void)lchown(entry.path().c_str(), uid, uid);
}

std::optional<int> finish_or_kill(Process& program, milliseconds timeout,
                                  const std::string& output) {
    const std::optional<int> status = program.wait(timeout);
    if (!status) {
        ADD_FAILURE() << "the program still runs after " << timeout.count() << " ms\n" << output;
        // ADD_FAILURE does not leave the function, so the kill still happens. The caller gets the
        // empty status from before it.
        program.kill_now();
    }
    return status;
}

}  // namespace tav::testing
