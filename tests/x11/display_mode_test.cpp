// The display mode in a window that the test makes, as a settings program's preview pane makes one:
// the saver drawn into it and into nothing else, a new size followed, the end when the window goes
// or SIGTERM comes (at any moment from the start on), a window beyond the screen bound, ticks
// slower than their period, and start-up errors that wait instead of ending the run, until a
// signal, the end of the X server or the end of the process that started the mode.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "x11/x11_fixture.h"

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kGrey = 0x808080;  // the window's own background, before we draw
const std::string kWaiting = "waiting to be stopped";

namespace fs = std::filesystem;

std::string hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// True when every pixel of `area` (left, top, right, bottom) is black or white, and some white.
bool drawn(const Image& shot, int left, int top, int right, int bottom) {
    bool white = false;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t p = shot.at(x, y);
            if (p != 0x000000 && p != 0xFFFFFF) return false;
            white = white || p == 0xFFFFFF;
        }
    }
    return white;
}

// True while the process exists and is not a zombie (one that another process started and
// left is reaped by whoever adopted it).
bool alive(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// Polls `holds` every 10 ms until it is true or `timeout` passes; its last answer.
bool poll_until(const std::function<bool()>& holds, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!holds()) {
        if (Clock::now() >= deadline) return holds();
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

bool file_holds(const fs::path& path, const std::string& text) {
    return read_file(path).find(text) != std::string::npos;
}

// The most memory that the process has held, in kB (VmHWM); 0 when it cannot be read.
long peak_memory_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

class DisplayMode : public RealScreenTest {
protected:
    // The program's command line with the sandbox's directories, then `args`.
    std::vector<std::string> program(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {tavelo_binary(),
                                         "--windows-dir=" + box().windows_dir().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    // A display number that no server holds: far above those that servers choosing the lowest
    // free number take.
    static std::string display_without_server() {
        for (int n = 9000;; ++n) {
            const std::string number = std::to_string(n);
            if (!fs::exists("/tmp/.X11-unix/X" + number) &&
                !fs::exists("/tmp/.X" + number + "-lock"))
                return ":" + number;
        }
    }

    std::vector<std::string> environment(const std::string& display) const {
        return {"DISPLAY=" + display, "WAYLAND_DISPLAY", "XSCREENSAVER_WINDOW",
                "TAVELO_RUNTIME_DIR=" + box().runtime_dir().string()};
    }

    // Waits until the window is `width` by `height` and the part of it right of `left` or
    // below `top` is drawn; false when that did not come in time.
    bool wait_until_drawn(unsigned long window, int width, int height, int left, int top,
                          milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        std::string error;
        do {
            const std::optional<Image> shot = x().screenshot_of(window, &error);
            if (shot && shot->width == width && shot->height == height &&
                drawn(*shot, left, 0, width, height) && drawn(*shot, 0, top, width, height))
                return true;
            std::this_thread::sleep_for(milliseconds(20));
        } while (Clock::now() < deadline);
        return false;
    }

    bool still_running_after_a_while(Process& program) {
        return !program.wait(milliseconds(700)).has_value();
    }
};

TEST_F(DisplayMode, DrawsIntoTheGivenWindowFollowsItsSizeAndEndsWithZeroWhenItGoes) {
    const unsigned long pane = x().make_window(320, 200, kGrey);
    ASSERT_NE(pane, 0u);
    const std::vector<unsigned long> windows_before = x().viewable_top_levels(0);
    // As a preview runs the line: the daemon's line with --window-id appended.
    auto mode = start_with({"--root", "--window-id", hex(pane)});
    ASSERT_TRUE(wait_until_drawn(pane, 320, 200, 0, 0, kWindowTimeout)) << output();
    EXPECT_EQ(x().viewable_top_levels(0), windows_before) << "no window of its own";

    x().resize_window(pane, 480, 300);
    EXPECT_TRUE(wait_until_drawn(pane, 480, 300, 320, 200, milliseconds(1000)))
        << "the new strip should be drawn within a second\n"
        << output();
    EXPECT_TRUE(mode->running());

    x().destroy_window(pane);
    EXPECT_EQ(finish(*mode, milliseconds(1000)), 0) << output();
    EXPECT_FALSE(mode->signaled());
}

// A line written for stock display modes, with their single-dash options, draws into the window
// as the two-dash line does, not into a setup dialog of its own.
TEST_F(DisplayMode, TakesTheSingleDashOptionsOfStockModes) {
    const unsigned long pane = x().make_window(320, 200, kGrey);
    ASSERT_NE(pane, 0u);
    const std::vector<unsigned long> windows_before = x().viewable_top_levels(0);
    auto mode = start_with({"-window-id", hex(pane), "-fps"});
    ASSERT_TRUE(wait_until_drawn(pane, 320, 200, 0, 0, kWindowTimeout)) << output();
    EXPECT_EQ(x().viewable_top_levels(0), windows_before) << "no window of its own";
    mode->send(SIGTERM);
    EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM) << output();
}

TEST_F(DisplayMode, TakesTheWindowFromTheDaemonsVariableAndEndsAtOnceOnSigterm) {
    const unsigned long window = x().make_window(kWidth, kHeight, kGrey);
    ASSERT_NE(window, 0u);
    // The daemon passes a lone -root on as --root; both are taken.
    auto mode = start_with({"-root"}, {"XSCREENSAVER_WINDOW=" + hex(window)});
    ASSERT_TRUE(wait_until_drawn(window, kWidth, kHeight, 0, 0, kWindowTimeout)) << output();
    // Input is the daemon's: a key, a click and a movement leave the mode running.
    xdotool({"key", "a", "click", "1", "mousemove_relative", "--", "100", "100"});
    EXPECT_TRUE(still_running_after_a_while(*mode)) << output();
    EXPECT_TRUE(x().wait_for_no_window("Screen Saver Password", milliseconds(0)));

    mode->send(SIGTERM);
    EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM) << output();
    EXPECT_TRUE(mode->signaled()) << "SIGTERM should take its default action";
}

// Each start-up error is told on standard error, and the mode waits for SIGTERM rather than
// ending: the daemon would start a mode that ends at once again and again.
TEST_F(DisplayMode, AStartUpErrorIsToldAndWaitsForSigterm) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    } cases[] = {
        {{"--root", "--window-id", "0x1fffff0"},
         {},
         "tavelo: there is no window 0x1fffff0; waiting to be stopped\n"},
        {{"--root", "--speed", "500"},
         {},
         "tavelo: bad speed '500': want 10 to 200; waiting to be stopped\n"},
        {{"--bogus", "--window-id=0x400001"},
         {},
         "tavelo: unknown option '--bogus'; waiting to be stopped\n"},
        {{"--root"},
         {"XSCREENSAVER_WINDOW=none"},
         "tavelo: XSCREENSAVER_WINDOW holds no window id: 'none'; waiting to be stopped\n"},
        // The daemon's log shows the variable as every message shows what it repeats: control
        // characters escaped, and cut after 160 bytes.
        {{"--root"},
         {"XSCREENSAVER_WINDOW=\x1b[2J\x1b]0;owned\x07"},
         "tavelo: XSCREENSAVER_WINDOW holds no window id: '\\x1B[2J\\x1B]0;owned\\x07'; "
         "waiting to be stopped\n"},
        {{"--root"},
         {"XSCREENSAVER_WINDOW=" + std::string(5000, 'w')},
         "tavelo: XSCREENSAVER_WINDOW holds no window id: '" + std::string(160, 'w') +
             "...' (5000 bytes); waiting to be stopped\n"},
    };
    for (const auto& c : cases) {
        auto mode = start_with(c.args, c.env);
        EXPECT_TRUE(still_running_after_a_while(*mode)) << c.message << output();
        mode->send(SIGTERM);
        EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM);
        EXPECT_EQ(output(), std::string("--- output:\n") + c.message);
    }
}

// A mode that waits holds no window of the server's, so only the server's end of a connection
// of the mode's own tells it that the server went; the daemon went with it, and nothing would
// ever stop the mode.
TEST_F(DisplayMode, AWaitingModeEndsWhenItsXServerEnds) {
    const std::vector<std::string> cases[] = {{"--root", "--speed", "500"}, {"--window-id", "0x1"}};
    for (const std::vector<std::string>& args : cases) {
        const fs::path dir = box().dir().file("own-server-" + args.back());
        fs::create_directories(dir);
        XServer server(kWidth, kHeight, dir);
        ASSERT_TRUE(server.ok()) << server.error();
        Process mode(program(args), environment(server.display()), dir / "run.log");
        ASSERT_TRUE(
            poll_until([&] { return file_holds(dir / "run.log", kWaiting); }, kWindowTimeout))
            << read_file(dir / "run.log");
        server.kill();
        const std::optional<int> status = mode.wait(milliseconds(2000));
        EXPECT_EQ(status, 2) << args.back() << ": the mode should end with its X server\n"
                             << read_file(dir / "run.log");
        // Started where no server is, it has nothing to wait on and ends at once. Not the dead
        // server's display: servers that choose their own number take the lowest free one, so
        // another test's server may hold it by now.
        Process late(program(args), environment(display_without_server()), dir / "late.log");
        EXPECT_EQ(late.wait(milliseconds(2000)), 2) << read_file(dir / "late.log");
    }
}

// The daemon starts each mode itself; a mode whose daemon was killed (SIGKILL leaves it no
// time to stop its modes) ends too, as the kernel tells it of its parent's end.
TEST_F(DisplayMode, AWaitingModeEndsWhenTheProcessThatStartedItEnds) {
    const fs::path pid_file = box().dir().file("mode.pid");
    const fs::path log = box().dir().file("parent.log");
    // The parent: a shell that starts the mode and waits for it, as the daemon does.
    std::vector<std::string> argv = {"sh", "-c",
                                     "\"$@\" & echo $! > " + pid_file.string() + "; wait", "sh"};
    for (const std::string& a : program({"--root", "--speed", "500"})) argv.push_back(a);
    Process parent(argv, environment(x().display()), log);
    ASSERT_TRUE(poll_until([&] { return file_holds(log, kWaiting); }, kWindowTimeout))
        << read_file(log);
    const pid_t mode = std::stoi(read_file(pid_file));
    ASSERT_TRUE(alive(mode));

    parent.kill_now();
    EXPECT_TRUE(poll_until([&] { return !alive(mode); }, milliseconds(1000)))
        << "the mode runs on 1 s after its parent's end\n"
        << read_file(log);
    if (alive(mode)) ::kill(mode, SIGKILL);
}

// SIGTERM takes its default action whenever it comes: 21 tries from the start to 40 ms later,
// over the time in which the display starts, in a window given and in the root window.
TEST_F(DisplayMode, SigtermEndsTheModeAtOnceFromItsStartOn) {
    const unsigned long pane = x().make_window(320, 200, kGrey);
    ASSERT_NE(pane, 0u);
    const std::vector<std::string> cases[] = {{"--root", "--window-id", hex(pane)}, {"--root"}};
    for (const std::vector<std::string>& args : cases) {
        for (int delay_ms = 0; delay_ms <= 40; delay_ms += 2) {
            auto mode = start_with(args);
            // The moment under test, not a wait for something to happen.
            std::this_thread::sleep_for(milliseconds(delay_ms));
            mode->send(SIGTERM);
            EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM)
                << args.back() << ": SIGTERM " << delay_ms << " ms after the start\n"
                << output();
            EXPECT_TRUE(mode->signaled()) << "SIGTERM " << delay_ms << " ms after the start";
        }
    }
}

// A window of 32767 a side would need a framebuffer of 4 GB: the mode's screen is the window's
// top-left 8192x8192 instead, in which the saver draws, and its memory stays far below the
// window's size.
TEST_F(DisplayMode, AWindowBeyondTheScreenBoundIsDrawnAtTheBound) {
    const unsigned long huge = x().make_window(32767, 32767, kGrey);
    ASSERT_NE(huge, 0u);
    auto mode = start_with({"--root", "--window-id", hex(huge)});
    const fs::path trace = box().dir().file("trace.txt");
    // The saver's shapes land anywhere on its screen, so the few that fall in the part that the
    // X screen shows are not waited for: the trace tells the size and the drawing.
    ASSERT_TRUE(poll_until([&] { return file_holds(trace, "Polygon("); }, kWindowTimeout))
        << output();
    EXPECT_TRUE(file_holds(trace, "GetSystemMetrics(0) = 8192\n")) << output();
    EXPECT_TRUE(file_holds(trace, "GetSystemMetrics(1) = 8192\n")) << output();
    // The X screen shows the window's top-left corner, painted by the saver.
    const std::optional<Image> shot =
        screenshot_when([](const Image& image) { return image.only_black_and_white(); });
    EXPECT_TRUE(shot && shot->only_black_and_white()) << output();
    EXPECT_TRUE(mode->running()) << output();
    const long peak_kb = peak_memory_kb(mode->pid());
    EXPECT_GT(peak_kb, 0);
    EXPECT_LT(peak_kb, 1024L * 1024L) << "peak memory " << peak_kb << " kB";
    mode->send(SIGTERM);
    EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM) << output();
}

// Ticks that take longer than their period (here 5 ms ticks, each filling shapes across a
// screen of 8192 a side; on a slow or busy machine any screen) find the next tick due whenever
// they ask: the picture must still reach the window, not wait for a tick that comes late.
TEST_F(DisplayMode, ShowsThePictureWhenTicksTakeLongerThanTheirPeriod) {
    const unsigned long window = x().make_window(8192, 8192, kGrey);
    ASSERT_NE(window, 0u);
    auto mode = start_with({"--root", "--speed", "200", "--window-id", hex(window)});
    const std::optional<Image> shot =
        screenshot_when([](const Image& image) { return image.only_black_and_white(); });
    EXPECT_TRUE(shot && shot->only_black_and_white())
        << "grey " << (shot ? shot->share(kGrey) : 1.0) << "\n"
        << output();
    mode->send(SIGTERM);
    EXPECT_EQ(finish(*mode, milliseconds(1000)), 128 + SIGTERM) << output();
}

}  // namespace
}  // namespace tav::testing
