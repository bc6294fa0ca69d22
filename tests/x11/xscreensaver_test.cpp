// The display mode under the real screen saver daemon (xscreensaver), on an Xvfb server with two
// screens, as a user who lists `tavelo --root` in ~/.xscreensaver has it: one mode a screen,
// each drawing into the daemon's window and into nothing else, and each gone soon after the
// daemon unblanks, by its command or by a key.
//
// The daemon runs no display modes as root, so when the tests run as root, the daemon and the
// mode run as the user "nobody", with a throw-away HOME that holds .xscreensaver and a copy of
// the program. Without xscreensaver these tests skip (in CI they fail).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "support/skip.h"
#include "support/tavelo_run.h"
#include "support/temp_dir.h"
#include "x11/x11_fixture.h"

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// With 256 clients, the X server gives each client the window ids that share the bits above
// these (the server is started so).
constexpr unsigned long kClientIdBits = 0x1FFFFF;
constexpr milliseconds kAnswerTimeout{10000};
// A mode's shapes cover a fifth of the screen after about 2 s of its ticks.
constexpr milliseconds kDrawTimeout{20000};

// The daemon's environment variable of a process, from /proc; 0 when it has none.
unsigned long window_of(pid_t pid) {
    const std::string environ = read_file("/proc/" + std::to_string(pid) + "/environ");
    const std::string name = "XSCREENSAVER_WINDOW=";
    for (size_t at = 0; at < environ.size(); at = environ.find('\0', at) + 1) {
        if (environ.compare(at, name.size(), name) == 0)
            return std::stoul(environ.substr(at + name.size()), nullptr, 0);
        if (environ.find('\0', at) == std::string::npos) break;
    }
    return 0;
}

// True while the process exists and is not a zombie.
bool alive(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// The processes whose parent is `parent`, and theirs, and so on.
std::vector<pid_t> descendants(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_file(entry.path() / "stat");
        const size_t paren = stat.rfind(')');
        if (paren == std::string::npos) continue;
        std::istringstream fields(stat.substr(paren + 2));
        char state = 0;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid != parent) continue;
        found.push_back(std::stoi(name));
        const std::vector<pid_t> below = descendants(found.back());
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// Polls `holds` every 50 ms until it is true or `timeout` passes; its last answer.
bool poll_until(const std::function<bool()>& holds, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!holds()) {
        if (Clock::now() >= deadline) return holds();
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

// The processes whose command line starts with `program`.
std::vector<pid_t> processes_of(const std::string& program) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string command = read_file(entry.path() / "cmdline");
        if (command.rfind(program + '\0', 0) == 0 && alive(std::stoi(name)))
            found.push_back(std::stoi(name));
    }
    return found;
}

class XScreenSaver : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (!tools_present(&missing)) {
            TAVELO_CANNOT_RUN("these tests need " << missing
                                                  << " (scripts/setup.sh installs them)");
        }
        server_ =
            std::make_unique<XServer>(std::vector<std::string>{"800x600x24", "640x480x24"},
                                      dir_.path(), std::vector<std::string>{"-maxclients", "256"});
        ASSERT_TRUE(server_->ok()) << server_->error();
        make_home();
    }

    // The daemon, its helpers and the modes that they started all end with the test: the
    // daemon is asked first, as it stops its modes; whatever it left is killed by its pid.
    void TearDown() override {
        if (!daemon_) return;
        const std::vector<pid_t> started = descendants(daemon_->pid());
        daemon_->send(SIGTERM);
        if (!daemon_->wait(milliseconds(3000))) daemon_->kill_now();
        for (pid_t pid : started)
            if (alive(pid)) ::kill(pid, SIGKILL);
        for (pid_t pid : started)
            EXPECT_TRUE(poll_until([&] { return !alive(pid); }, milliseconds(3000)))
                << "process " << pid << " of the daemon's outlives it";
    }

    static bool tools_present(std::string* missing) {
        if (!x11_tools_present(missing)) *missing += " ";
        if (access("/usr/bin/xscreensaver", X_OK) != 0) *missing += "xscreensaver ";
        if (getuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) *missing += "setpriv ";
        return missing->empty();
    }

    // HOME with .xscreensaver and the program, both readable by the daemon's user.
    void make_home() {
        home_ = dir_.file("home");
        program_ = (home_ / "tavelo").string();
        fs::create_directories(home_);
        fs::copy_file(tavelo_binary(), program_);
        dir_.write("home/.xscreensaver",
                   "mode: one\nselected: 0\nfade: False\nunfade: False\nsplash: False\n"
                   "lock: False\nprograms: " +
                       program_ + " --root \\n\n");
        if (getuid() != 0) return;
        fs::permissions(dir_.path(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        for (const auto& entry : fs::recursive_directory_iterator(home_))
            ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(home_.c_str(), kNobody, kNobody), 0);
    }

    std::vector<std::string> user_env() const {
        return {"HOME=" + home_.string(), "DISPLAY=" + server_->display(), "XDG_RUNTIME_DIR",
                "XSCREENSAVER_WINDOW", "PATH=/usr/local/bin:/usr/bin:/bin"};
    }

    int command(const std::string& verb) {
        Process c(as_nobody_when_root({"xscreensaver-command", verb}), user_env(),
                  dir_.file("command.log"));
        return c.wait(kAnswerTimeout).value_or(-1);
    }

    std::string log() const {
        return read_file(dir_.file("daemon-" + std::to_string(starts_) + ".log"));
    }

    // The pids of the modes that the daemon has started, by screen, from its log.
    std::map<int, std::vector<pid_t>> starts() const {
        std::map<int, std::vector<pid_t>> by_screen;
        const std::string text = log();
        const std::regex started(R"(: (\d+): forked "[^"]*tavelo --root" in pid (\d+))");
        for (auto m = std::sregex_iterator(text.begin(), text.end(), started);
             m != std::sregex_iterator(); ++m)
            by_screen[std::stoi((*m)[1])].push_back(std::stoi((*m)[2]));
        return by_screen;
    }

    // Starts the daemon and blanks: true once a mode runs on each screen. A fresh daemon
    // sometimes does not answer; it is then started once more.
    bool blank(std::string* failure) {
        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (daemon_) {
                const std::vector<pid_t> started = descendants(daemon_->pid());
                daemon_->kill_now();
                for (pid_t pid : started) ::kill(pid, SIGKILL);
            }
            ++starts_;
            daemon_ = std::make_unique<Process>(
                as_nobody_when_root({"xscreensaver", "-no-splash", "-verbose"}), user_env(),
                dir_.file("daemon-" + std::to_string(starts_) + ".log"));
            if (activate_and_wait()) return true;
            *failure += "attempt " + std::to_string(attempt) +
                        ": the daemon did not start a mode on both screens within 10 s\n";
        }
        *failure += "--- the daemon's log:\n" + log();
        return false;
    }

    bool activate_and_wait() {
        const auto deadline = Clock::now() + kAnswerTimeout;
        while (command("-activate") != 0) {
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(milliseconds(100));
        }
        while (starts().size() < 2) {
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(milliseconds(50));
        }
        return true;
    }

    std::unique_ptr<XServer> server_;
    std::unique_ptr<Process> daemon_;
    TempDir dir_;
    fs::path home_;
    std::string program_;
    int starts_ = 0;
};

// The ways in which the daemon unblanks.
struct Unblanking {
    const char* name;
    std::vector<std::string> xdotool;  // empty: xscreensaver-command -deactivate
};

void PrintTo(const Unblanking& u, std::ostream* out) { *out << u.name; }

class XScreenSaverUnblanking : public XScreenSaver,
                               public ::testing::WithParamInterface<Unblanking> {};

TEST_P(XScreenSaverUnblanking, OneModeAScreenDrawsInTheDaemonsWindowAndGoesWithTheBlanking) {
    std::string failure;
    ASSERT_TRUE(blank(&failure)) << failure;

    std::vector<pid_t> modes;
    for (const auto& [screen, pids] : starts()) {
        ASSERT_EQ(pids.size(), 1u) << "one start on screen " << screen << "\n" << log();
        const pid_t pid = pids[0];
        modes.push_back(pid);
        // The variable is in the mode's environment once the daemon's child has run it.
        unsigned long window = 0;
        ASSERT_TRUE(poll_until([&] { return (window = window_of(pid)) != 0; }, kAnswerTimeout))
            << "the mode on screen " << screen << " did not start\n"
            << log();
        // Drawn: shapes on a fifth of the screen, which takes a few seconds of ticks; a slow
        // machine takes longer to start the mode, so the picture is waited for.
        std::string error;
        std::optional<Image> shot;
        const auto started = Clock::now();
        const bool drawn = poll_until(
            [&] {
                shot = server_->screenshot_of(window, &error, screen);
                return shot && shot->only_black_and_white() && shot->share(kWhitePixel) > 0.05;
            },
            kDrawTimeout);
        ASSERT_TRUE(shot) << error;
        EXPECT_TRUE(drawn)
            << "screen " << screen << ": white " << shot->share(kWhitePixel)
            << ", only black and white " << shot->only_black_and_white() << " after "
            << std::chrono::duration_cast<milliseconds>(Clock::now() - started).count() << " ms\n"
            << log();
        ASSERT_TRUE(alive(pid)) << "the mode on screen " << screen << " ended\n" << log();
        for (unsigned long top : server_->viewable_top_levels(screen))
            EXPECT_EQ(top & ~kClientIdBits, window & ~kClientIdBits)
                << "window " << top << " on screen " << screen << " is not the daemon's";
    }

    // The daemon takes no notice of input, nor of a request to deactivate, in the first moments
    // after it blanked, so either is given again until the daemon says that it unblanks.
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), GetParam().xdotool.begin(), GetParam().xdotool.end());
    const bool unblanked = poll_until(
        [&] {
            if (GetParam().xdotool.empty()) {
                EXPECT_EQ(command("-deactivate"), 0);
            } else {
                int status = 0;
                server_->run(argv, &status);
                EXPECT_EQ(status, 0);
            }
            return poll_until([&] { return log().find(": unblanking") != std::string::npos; },
                              milliseconds(500));
        },
        kAnswerTimeout);
    ASSERT_TRUE(unblanked) << "the daemon did not unblank\n" << log();
    // The daemon ends each mode with SIGTERM as it unblanks; the bound is generous, as a loaded
    // machine may be slow to run the daemon (how soon a mode ends on SIGTERM is measured by
    // scripts/display-mode-bench.sh).
    const auto deadline = Clock::now() + kAnswerTimeout;
    for (pid_t pid : modes) {
        while (alive(pid) && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(10));
        EXPECT_FALSE(alive(pid)) << "the mode " << pid << " runs on after the unblanking";
    }
    EXPECT_TRUE(poll_until([&] { return processes_of(program_).empty(); }, milliseconds(3000)))
        << "processes of ours left";
    for (const auto& [screen, pids] : starts()) EXPECT_EQ(pids.size(), 1u) << log();
    EXPECT_EQ(log().find("exited abnormally"), std::string::npos) << log();
}

INSTANTIATE_TEST_SUITE_P(Daemon, XScreenSaverUnblanking,
                         ::testing::Values(Unblanking{"Deactivate", {}},
                                           Unblanking{"KeyPress", {"key", "a"}}),
                         [](const ::testing::TestParamInfo<Unblanking>& p) {
                             return p.param.name;
                         });

}  // namespace
}  // namespace tav::testing
