/*
 * Starts the program as a child process, waits for it up to a deadline and gathers its exit
 * status, output and trace into one result. A plain run prepares its files, spawns and collects in
 * a single call, with standard input and output as files. A piped run prepares and spawns in its
 * constructor, exchanges text over two pipes and collects in finish(), which the destructor calls
 * if the test has not. Both number their files from the sandbox's counter, so runs in one sandbox
 * keep their scripts, output and traces apart.
 */
#include "support/tavelo_run.h"
#include "support/exec_args.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace tav::testing {

// The paths that belong to one run: `script` and `stdin_file` are written before the start, the
// other three are for the run to write.
struct RunFiles {
    std::filesystem::path script, stdin_file, out, err, trace;
};

namespace {

// The caller's options follow the generated ones, and the module's arguments come last. With the
// defaults, a script and {"/s"}, the order is --display, --windows-dir, --trace, --script, "--",
// "/s".
std::vector<std::string> arguments(const RunOptions& options, const RunFiles& files,
                                   const std::filesystem::path& windows_dir) {
    std::vector<std::string> args;
    if (options.headless) args.push_back("--display=headless");
    if (options.windows_dir) args.push_back("--windows-dir=" + windows_dir.string());
    if (options.trace) args.push_back("--trace=" + files.trace.string());
    if (options.script) args.push_back("--script=" + files.script.string());
    args.insert(args.end(), options.options.begin(), options.options.end());
    if (options.separator) args.push_back("--");
    args.insert(args.end(), options.module_args.begin(), options.module_args.end());
    return args;
}

// The test's own environment without the variables that would point a run elsewhere, with the
// sandbox's runtime directory and the run's own variables added.
std::vector<std::string> environment(const RunOptions& options,
                                     const std::filesystem::path& runtime_dir) {
    // Each prefix ends in "=", so that only the exact name matches: TAVELO_SNAPSHOT=x is dropped,
    // while TAVELO_SNAPSHOTS=x would stay.
    static const char* const kDropped[] = {
        "TAVELO_RUNTIME_DIR=", "TAVELO_WINDOWS_DIR=", "TAVELO_SNAPSHOT="};
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view var(*entry);
        bool dropped = false;
        for (const char* prefix : kDropped) dropped = dropped || var.rfind(prefix, 0) == 0;
        if (!dropped) env.emplace_back(var);
    }
    env.push_back("TAVELO_RUNTIME_DIR=" + runtime_dir.string());
    for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
    return env;
}

// Waits for the child, killing it when it runs past the timeout.
void wait_for(pid_t pid, int timeout_seconds, RunResult* result) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    for (;;) {
        // With WNOHANG, waitpid returns 0 while the child still runs, which lets the loop check
        // the deadline between its short sleeps.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) throw std::runtime_error("waitpid failed");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child must still be reaped, or it would stay a zombie. This wait may
            // block because SIGKILL cannot be caught, and it fills `status` for the line after the
            // loop.
            waitpid(pid, &status, 0);
            result->timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
    result->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Pipes that stand in for a run's standard input and output: -1 where the run's file is used.
struct StdPipes {
    int in = -1;   // the end that the run reads as its standard input
    int out = -1;  // the end that the run writes as its standard output
};

pid_t spawn(const std::vector<std::string>& args, std::vector<std::string> env,
            const RunFiles& files, const std::filesystem::path& cwd, StdPipes pipes = {}) {
    std::vector<std::string> argv_strings = {tavelo_binary()};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv = tav::testing::exec_pointers(argv_strings);
    std::vector<char*> envp = tav::testing::exec_pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy that dup2 makes on 0 or 1 does not carry close-on-exec, so it survives into the
    // program while the original pipe ends close there.
    if (pipes.in >= 0) posix_spawn_file_actions_adddup2(&actions, pipes.in, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, files.stdin_file.c_str(), O_RDONLY, 0);
    if (pipes.out >= 0) posix_spawn_file_actions_adddup2(&actions, pipes.out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, files.out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // File actions run in the order they were added, so the files above are opened before the
    // working directory changes.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a path. It reports failure through
    // its return value, not through errno.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error(std::string("cannot start ") + argv[0]);
    return pid;
}

// A final line break adds no empty line: "a\nb\n" gives two lines, and so does "a\nb".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

const char* tavelo_binary() { return TAVELO_BINARY; }

std::string RunResult::file(const std::string& name) const { return read_file(dir / name); }

// The failure is recorded without leaving the test, which goes on with the null value.
Json RunResult::json(const std::string& name) const {
    std::string error;
    std::optional<Json> value = Json::parse(file(name), &error);
    if (!value) {
        ADD_FAILURE() << name << " is not JSON: " << error << "\n" << describe();
        return Json();
    }
    return *value;
}

Image RunResult::png(const std::string& name) const {
    Image image;
    std::string error;
    if (!read_png(dir / name, &image, &error)) ADD_FAILURE() << error << "\n" << describe();
    return image;
}

std::string RunResult::describe() const {
    std::ostringstream text;
    text << "exit status " << status << (timed_out ? " (timed out)" : "") << "\n--- stdout:\n"
         << out << "--- stderr:\n"
         << err << "--- trace: " << trace.size() << " lines\n";
    return text.str();
}

Sandbox::Sandbox() {
    // The instance lock trusts only a runtime directory that no one else can write.
    std::filesystem::create_directory(runtime_dir());
    // Replaces the whole mode with 0700, whatever the umask had left to the group and others.
    std::filesystem::permissions(runtime_dir(), std::filesystem::perms::owner_all);
}

std::string Sandbox::control_ini() const { return dir_.read("windows/CONTROL.INI"); }

void Sandbox::write_control_ini(const std::string& text) const {
    dir_.write("windows/CONTROL.INI", text);
}

RunFiles Sandbox::prepare(const RunOptions& options) const {
    const std::string n = std::to_string(++runs_);
    RunFiles files{dir_.file("script-" + n + ".txt"), dir_.file("stdin-" + n + ".txt"),
                   dir_.file("stdout-" + n + ".txt"), dir_.file("stderr-" + n + ".txt"),
                   dir_.file("trace-" + n + ".txt")};
    if (options.script) dir_.write(files.script.filename(), *options.script);
    // Written even when the text is empty, because spawn() opens this file without O_CREAT and
    // would fail if it were missing.
    dir_.write(files.stdin_file.filename(), options.stdin_text);
    return files;
}

// The wait has to come first, since the files are complete only once the run has ended. A file
// that was not made reads as empty, so a run without a trace gives no trace lines.
RunResult Sandbox::collect(pid_t pid, const RunOptions& options, const RunFiles& files) const {
    RunResult result;
    wait_for(pid, options.timeout_seconds, &result);
    result.dir = dir_.path();
    result.out = read_file(files.out);
    result.err = read_file(files.err);
    result.trace.lines = lines_of(read_file(files.trace));
    return result;
}

RunResult Sandbox::run(const RunOptions& options) const {
    const RunFiles files = prepare(options);
    const pid_t pid = spawn(arguments(options, files, windows_dir()),
                            environment(options, runtime_dir()), files, dir_.path());
    return collect(pid, options, files);
}

// The options are copied, but the sandbox is kept by reference and must outlive this object.
PipedRun::PipedRun(const Sandbox& box, const RunOptions& options)
    : box_(box), options_(options), files_(std::make_unique<RunFiles>(box.prepare(options))) {
    // A run that ends early closes its end of the pipe: a write then fails instead of killing
    // the test.
    std::signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps the test's ends out of the child. If the run inherited in[1], it would
    // hold its own input open and never see it end.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");
    // Once the child has its copies, the test closes its own in[0] and out[1]: while out[1] stayed
    // open here, reading could not report the end of the output.
    pid_ =
        spawn(arguments(options_, *files_, box.windows_dir()),
              environment(options_, box.runtime_dir()), *files_, box.dir().path(), {in[0], out[1]});
    ::close(in[0]);
    ::close(out[1]);
    to_run_ = in[1];
    from_run_ = out[0];
}

PipedRun::~PipedRun() {
    if (pid_ > 0) finish();
    if (from_run_ >= 0) ::close(from_run_);
}

bool PipedRun::send(const std::string& text) {
    size_t done = 0;
    // A write may take only part of the text, so the loop goes on from `done`. After close_input()
    // the loop is skipped, and any text that is not empty gives false.
    while (to_run_ >= 0 && done < text.size()) {
        const ssize_t n = ::write(to_run_, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return done == text.size();
}

// One read may bring several lines or a part of one. From "ok\ndu" this returns "ok" and keeps
// "du" in `buffer_` for the next call, which looks there before it reads again.
std::optional<std::string> PipedRun::read_line(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        // Computed anew on each round, so that the timeout bounds the whole line and not each
        // piece of it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{from_run_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(from_run_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

void PipedRun::close_input() {
    if (to_run_ >= 0) ::close(to_run_);
    to_run_ = -1;
}

RunResult PipedRun::finish() {
    // The run has to see the end of its input before the wait, or one that reads until then would
    // last until the timeout.
    close_input();
    RunResult result = box_.collect(pid_, options_, *files_);
    // The child has been reaped; this keeps the destructor from waiting for the same pid again.
    pid_ = -1;
    result.out = buffer_;
    return result;
}

// Everything else keeps its default: headless, traced and limited to 60 seconds.
RunResult Sandbox::run_script(const std::string& script,
                              const std::vector<std::string>& module_args) const {
    RunOptions options;
    options.script = script;
    options.module_args = module_args;
    return run(options);
}

}  // namespace tav::testing
