/*
 * Runs the programs of a test under one common environment and user, and talks to a
 * command-reading program through a pipe. Session merges its environment with a call's changes and
 * starts a Process, behind setpriv when it drops root. CommandClient starts its program at the
 * first send(), writes commands to its standard input and finds the answers by rereading the log.
 * Waits are bounded polls, after which a program that still runs is killed.
 */
#include "support/session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "support/temp_dir.h"

namespace tav::testing {

std::string missing_tools(std::vector<std::string> tools, bool drops_when_root) {
    // as_nobody_when_root() puts setpriv in front of the command, so it is needed just in that
    // case.
    if (drops_when_root && geteuid() == 0) tools.push_back("setpriv");
    std::string missing;
    for (const std::string& tool : tools) {
        if (tool_on_path(tool)) continue;
        if (!missing.empty()) missing += ", ";
        missing += tool;
    }
    return missing;
}

bool wait_until(const std::function<bool()>& done, milliseconds timeout, milliseconds interval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested at least once, even with a timeout of 0.
    do {
        if (done()) return true;
        std::this_thread::sleep_for(interval);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void end_within(Process& process, milliseconds grace) {
    if (!process.wait(grace)) process.kill_now();
}

void stop(Process& process, milliseconds grace) {
    process.send(SIGTERM);
    end_within(process, grace);
}

long count_of(const std::string& text, const std::string& what) {
    long n = 0;
    // The search resumes one character further on, so overlapping finds count: "aa" occurs twice
    // in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// uid_ is computed from drops_, so drops_ must be declared before it in the class: members are
// initialised in the order of declaration.
Session::Session(std::filesystem::path dir, bool drops_when_root)
    : dir_(std::move(dir)),
      drops_(drops_when_root && geteuid() == 0),
      uid_(drops_ ? kNobody : geteuid()) {}

void Session::give(const std::filesystem::path& path) const {
    if (drops_) give_to(uid_, path);
}

std::unique_ptr<Process> Session::start(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& env,
                                        const std::filesystem::path& log, int input) const {
    std::vector<std::string> merged = environment();
    // Process lays its changes over the test's own environment only; a change of a variable
    // that the session sets replaces the session's entry here.
    const auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::erase_if(merged, [&](const std::string& entry) {
        return std::any_of(env.begin(), env.end(), [&](const std::string& change) {
            return name_of(change) == name_of(entry);
        });
    });
    // Process adds every "NAME=value" it is given, so a session entry left in place would appear
    // twice. A bare "NAME" has removed the session's entry above and makes Process remove the
    // test's own.
    merged.insert(merged.end(), env.begin(), env.end());
    return std::make_unique<Process>(drops_ ? as_nobody_when_root(argv) : argv, merged, log, input);
}

std::string Session::run(const std::vector<std::string>& argv, int* status) const {
    const std::filesystem::path out = fresh_file("client", ".out");
    auto client = start(argv, {}, out);
    const std::optional<int> result = client->wait(milliseconds(10000));
    if (!result) client->kill_now();
    // -1 stands for a client that did not end within ten seconds; what it wrote until it was
    // killed is still returned.
    if (status) *status = result.value_or(-1);
    return read_file(out);
}

std::filesystem::path Session::fresh_file(const std::string& stem,
                                          const std::string& extension) const {
    // The counter moves on with each call, whatever the stem, so that the output of one run does
    // not overwrite that of an earlier one.
    return dir_ / (stem + "-" + std::to_string(++files_) + extension);
}

CommandClient::CommandClient(std::string program, std::filesystem::path log)
    : program_(std::move(program)), log_(std::move(log)) {}

CommandClient::~CommandClient() { end(); }

void CommandClient::end() {
    // Closing the pipe comes first: the program sees the end of its input and can exit by itself
    // within the grace period. The members are reset, so a second call, such as the destructor's,
    // does nothing.
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (process_) end_within(*process_, milliseconds(2000));
    process_.reset();
}

bool CommandClient::send(const Session& session, const std::vector<std::string>& env,
                         const std::string& command, milliseconds timeout) {
    if (!process_) {
        int fds[2];
        // Close-on-exec keeps the child from inheriting the writing end; holding it open itself,
        // it would not see the end of its input.
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        process_ = session.start({program_}, env, log_, fds[0]);
        close(fds[0]);
        input_ = fds[1];
    }
    const std::string line = command + "\n";
    if (write(input_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    ++sent_;
    // Every command is answered in turn; an error answers it, and ends the wait, too.
    bool ok = false;
    wait_until(
        [&] {
            const std::string answers = read_file(log_);
            const long errors = count_of(answers, "error ");
            // The log holds the answers to all commands so far, so the third command waits for the
            // third "ok". An error stays in the log as well and makes later calls fail too.
            ok = errors == 0 && count_of(answers, "ok\n") >= sent_;
            return ok || errors > 0 || !process_->running();
        },
        timeout, milliseconds(5));
    return ok;
}

}  // namespace tav::testing
