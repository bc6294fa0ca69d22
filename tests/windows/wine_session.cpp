/*
 * Gives each Windows test its own Wine prefix and X server, then starts programs in them, sends
 * them input and reads back their windows, logs and profile. SetUp has to succeed first, since the
 * helpers use the prefix and the server it makes. Programs are kept in a map under the name the
 * test gives them, and that name also forms their log file, so later calls can wait for a run,
 * poll it or read its output by name alone. TearDown ends the Wine server before the processes and
 * displays go.
 */
#include "windows/wine_session.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/skip.h"
#include "windows/wine_prefix.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The static is made on first use, so main can fill it before the tests run, whatever the order in
// which the files' globals are set up.
ScrUnderTest& under_test() {
    static ScrUnderTest scr;
    return scr;
}

// The tool's name reaches the shell as $0, not as part of the command text, so the shell does not
// parse it. A lookup that outlasts the limit has no status and counts as not found.
bool on_path(const std::string& tool) {
    Process which({"sh", "-c", "command -v \"$0\"", tool}, {}, {});
    return which.wait(milliseconds(5000)) == 0;
}

// Lines without the carriage returns that Windows programs end them with.
std::string without_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

const ScrUnderTest& scr_under_test() { return under_test(); }
void set_scr_under_test(ScrUnderTest scr) { under_test() = std::move(scr); }

// Searching backwards from position 0 can match only at the start of a line. With
// "X=5\nWINDOW=42\n" and "WINDOW=" the result is "42"; a missing line and an empty value both give
// "".
std::string line_after(const std::string& lines, const std::string& start) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line.substr(start.size());
    return "";
}

void WineTest::SetUp() {
    if (scr_under_test().scr.empty() || !fs::exists(scr_under_test().scr))
        GTEST_FAIL() << "no tavelo.scr to test: run wine_tests --scr PATH --build NAME";
    // The missing tools are gathered first, so that one message names them all.
    std::string missing;
    std::vector<std::string> tools = {"wine", "wineserver", "Xvfb", "xdotool", "xwd"};
    if (!nested_server_.empty()) tools.push_back("Xephyr");
    for (const std::string& tool : tools) {
        if (on_path(tool)) continue;
        if (!missing.empty()) missing += ", ";
        missing += tool;
    }
    if (!missing.empty())
        TAVELO_CANNOT_RUN("these tests need " << missing << " (windows/setup.sh installs them)");

    // Set only after the checks above, because TearDown takes an empty prefix_ to mean that there
    // is no Wine server to stop.
    prefix_ = box_.path() / "prefix";
    std::string error;
    ASSERT_TRUE(copy_booted_prefix(prefix_, &error)) << error;
    screen_ = std::make_unique<XServer>(std::vector<std::string>{"1024x768x24"}, box_.path());
    ASSERT_TRUE(screen_->ok()) << screen_->error();
    // Either way server_ ends up as the display that Wine and the input use. Without a nested
    // server screen_ is left null by the move; with one it stays alive, as the nested server is
    // shown on it.
    if (nested_server_.empty()) {
        server_ = std::move(screen_);
    } else {
        server_ = std::make_unique<XServer>(*screen_, nested_server_, box_.path());
        ASSERT_TRUE(server_->ok()) << server_->error();
    }
    for (const auto& [name, value] : wine_settings_)
        ASSERT_TRUE(run_wine_tool({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v",
                                   name, "/d", value, "/f"},
                                  milliseconds(30000)))
            << "cannot set " << name;
    // One Wine server for every run of the test saves its start-up each time. It stays for 10 s
    // after the last program, so that it ends by itself should the test be killed.
    const bool started = run_wine_tool({"wineserver", "-w"}, milliseconds(30000)) &&
                         run_wine_tool({"wineserver", "-p10"}, milliseconds(10000));
    // The first command waits for the server that earlier Wine commands started to end, so the
    // second starts a new one with its own delay. If the wait fails, the second is not run.
    ASSERT_TRUE(started) << "the Wine server did not start";
}

// Wine's processes end with their server.
void WineTest::TearDown() {
    // Killing only asks the server to end; the second command waits until it has gone.
    if (!prefix_.empty()) {
        run_wine_tool({"wineserver", "-k"}, milliseconds(10000));
        run_wine_tool({"wineserver", "-w"}, milliseconds(10000));
    }
    // The nested server is released before the screen that it is shown on.
    runs_.clear();
    server_.reset();
    screen_.reset();
}

std::vector<std::string> WineTest::wine_env() const {
    std::vector<std::string> env = {"WINEPREFIX=" + prefix_.string(), "WINEDEBUG=-all",
                                    "WINEDLLOVERRIDES=mscoree,mshtml="};
    // The name without a value is the form that the prefix's boot uses to run without a display.
    env.push_back(server_ ? "DISPLAY=" + server_->display() : "DISPLAY");
    return env;
}

// True only for exit status 0 within the limit: a run that timed out has no status, which is
// unequal to 0.
bool WineTest::run_wine_tool(const std::vector<std::string>& argv, milliseconds limit) {
    Process tool(argv, wine_env(), box_.path() / "wine-tool.log");
    return tool.wait(limit) == 0;
}

fs::path WineTest::beside_scr(const std::string& name) {
    return scr_under_test().scr.parent_path() / name;
}

std::string WineTest::windows_path(const fs::path& path) {
    const fs::path out = box_.path() / "winepath.out";
    Process winepath({"winepath", "-w", path.string()}, wine_env(), out);
    winepath.wait(milliseconds(30000));
    std::string text = without_returns(read_file(out));
    return text.substr(0, text.find('\n'));
}

// Starting a name again replaces, and so destroys, its earlier Process. The returned reference
// therefore holds until the same name is started again or TearDown clears the runs.
Process& WineTest::start_program(const std::string& name, const fs::path& program,
                                 const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"wine", program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto run = std::make_unique<Process>(argv, wine_env(), box_.path() / (name + ".log"));
    Process& started = *run;
    runs_[name] = std::move(run);
    return started;
}

Process& WineTest::start_saver(const std::string& name, const std::vector<std::string>& args) {
    return start_program(name, scr_under_test().scr, args);
}

// An unknown name and a program still running at the limit both give no value, so a comparison
// with any expected status fails.
std::optional<int> WineTest::wait_exit(const std::string& name) {
    auto run = runs_.find(name);
    return run == runs_.end() ? std::nullopt : run->second->wait(kExitLimit);
}

bool WineTest::running(const std::string& name) {
    auto run = runs_.find(name);
    return run != runs_.end() && run->second->running();
}

bool WineTest::keeps_running(const std::string& name) {
    std::this_thread::sleep_for(milliseconds(1000));
    return running(name);
}

std::string WineTest::output_of(const std::string& name) {
    return without_returns(read_file(box_.path() / (name + ".log")));
}

void WineTest::expect_host_checks(const std::string& name, const fs::path& program,
                                  const std::vector<std::string>& args) {
    start_program(name, program, args);
    take_host_checks(name);
}

// The name must have been started, or at() throws. A line "FAIL x" becomes a test failure with the
// text "x".
void WineTest::take_host_checks(const std::string& name) {
    std::optional<int> status = runs_.at(name)->wait(kRunLimit + milliseconds(5000));
    const std::string output = output_of(name);
    std::istringstream lines(output);
    int fails = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("FAIL ", 0) != 0) continue;
        ++fails;
        ADD_FAILURE() << name << ": " << line.substr(5);
    }
    // The exit status is reported only when no FAIL line has already explained it; a timeout
    // counts as a bad status here.
    if (fails == 0 && status != 0)
        ADD_FAILURE() << name << " ended with "
                      << (status ? std::to_string(*status) : std::string("nothing: it runs on"))
                      << ":\n"
                      << output;
    // Catches a host that ends with 0 without having checked anything.
    if (output.find("ok   ") == std::string::npos)
        ADD_FAILURE() << name << " made no check:\n" << output;
}

bool WineTest::wait_holding(const std::string& name) {
    const auto deadline = Clock::now() + kWindowLimit;
    while (Clock::now() < deadline) {
        if (output_of(name).find("holding\n") != std::string::npos) return true;
        // A program that has ended will write no more, so the wait stops before its limit.
        if (!running(name)) break;
        std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
}

// The arguments must not be empty, as the first one names the command in the failure message.
void WineTest::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = 0;
    server_->run(argv, &status);
    // Input that cannot be sent leaves the window waiting, and the check after it fails.
    if (status != 0) ADD_FAILURE() << "xdotool " << args[0] << " failed with " << status;
}

// All keys go in one xdotool call, which sends them in order; a name may be a chord such as
// "alt+p".
void WineTest::keys(const std::vector<std::string>& names) {
    std::vector<std::string> args = {"key", "--delay", "50"};
    args.insert(args.end(), names.begin(), names.end());
    xdotool(args);
}

void WineTest::type_text(const std::string& text) { xdotool({"type", "--delay", "50", text}); }

// The movement comes from a Windows program run under Wine, not from xdotool, and it has finished
// when this returns.
void WineTest::pointer(int x, int y, bool click) {
    std::vector<std::string> args = {"pointer", std::to_string(x), std::to_string(y)};
    if (click) args.push_back("click");
    Process& run = start_program("pointer", beside_scr("settings-host.exe"), args);
    if (run.wait(kRunLimit) != 0) ADD_FAILURE() << "pointer " << x << " " << y << " failed";
}

// 0 means either that no window came or that it did not get the focus, so one comparison with 0
// covers both.
unsigned long WineTest::show_and_settle(const std::string& title) {
    unsigned long id = server_->wait_for_window(title, kWindowLimit);
    return id != 0 && has_focus(id, title) ? id : 0;
}

// Wine's X driver does not always move the X focus to a new window that no window manager
// handles: its request carries a time of its own reckoning, and the X server drops a request
// older than its last change of the focus. The keys that reach another window of the program
// still go to the window that the system calls the foreground, as Wine hands the keys of its
// windows to the system's own focus; so that window, asked of the system, counts as well.
bool WineTest::has_focus(unsigned long id, const std::string& title) {
    if (server_->wait_for_focus(id, milliseconds(2000))) return true;
    Process& run =
        start_program("foreground", beside_scr("settings-host.exe"), {"foreground", title});
    return run.wait(kRunLimit) == 0;
}

// The user's folder name is not assumed: the first one besides Public that has a roaming folder is
// taken. The profile itself need not exist yet; without such a folder the path is empty.
fs::path WineTest::user_profile() const {
    for (const auto& user : fs::directory_iterator(prefix_ / "drive_c" / "users")) {
        const fs::path roaming = user.path() / "AppData" / "Roaming";
        if (user.path().filename() != "Public" && fs::is_directory(roaming))
            return roaming / "Tavelo" / "CONTROL.INI";
    }
    return {};
}

// The folder may not exist before the saver has stored anything. Existing contents are replaced as
// a whole.
void WineTest::write_profile(const std::string& text) const {
    const fs::path file = user_profile();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string WineTest::profile_value(const std::string& key) const {
    std::istringstream lines(without_returns(read_file(user_profile())));
    bool in_section = false;
    for (std::string line; std::getline(lines, line);) {
        // Every section header decides anew, so a key of the same name in another section is
        // passed over. For "Speed", the line "Speed=110" in the saver's section gives "110".
        if (line.starts_with("[")) in_section = line == "[Screen Saver.Tavelo]";
        if (in_section && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

}  // namespace tav::testing
