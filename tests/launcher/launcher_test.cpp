// The launcher: its options, the Windows directory, the run of a WinMain on the platform, and
// the program's exit status and messages as an outside script sees them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "base/runtime.h"
#include "display/display.h"
#include "display_table.h"
#include "kernel/instance_lock.h"
#include "display_mode.h"
#include "options.h"
#include "run.h"
#include "gdi/framebuffer.h"
#include "support/command_lines.h"
#include "support/headless_platform.h"
#include "support/tavelo_run.h"
#include "support/trace_lines.h"
#include "support/temp_dir.h"
#include "support/trace_lines.h"

namespace tav::launcher {
namespace {

using Action = LaunchOptions::Action;

// An argument of "--" and a letter at the front of the line is the platform's; the first one that
// is not starts the module's command line, whose words are joined with one space. A bare "--" ends
// the options and is dropped once, so "--", "--", "x" gives "-- x". An empty argument counts as a
// word too: "" and "x" give " x".
TEST(LauncherOptions, SplitsThePlatformsArgumentsFromTheModules) {
    const struct {
        std::vector<std::string> args;
        const char* command_line;
    } cases[] = {
        {{}, ""},
        {{"/s"}, "/s"},
        {{"-s", "extra", "words"}, "-s extra words"},
        {{"--", "--s"}, "--s"},
        {{"--trace=t", "--", "/c", "--trace=u"}, "/c --trace=u"},
        {{"/s", "--trace=t"}, "/s --trace=t"},  // everything from the first module argument on
        {{"--", "--", "x"}, "-- x"},
        {{"--5", "x"}, "--5 x"},  // "--" without a letter is the module's
        {{"-", "/s"}, "- /s"},
        {{"", "x"}, " x"},
    };
    for (const auto& c : cases) {
        const LaunchOptions o = parse_options(c.args);
        // These lines are all valid, so a failure here prints the parser's own error text to show
        // which rule refused the line.
        EXPECT_EQ(o.action, Action::Run) << o.error;
        EXPECT_EQ(o.command_line, c.command_line);
    }
}

TEST(LauncherOptions, ReadsEveryOption) {
    const LaunchOptions o =
        parse_options({"--display=headless", "--windows-dir=w", "--screen=800x600", "--script=-",
                       "--time=1234567890", "--trace=t.txt", "/s"});
    EXPECT_EQ(o.action, Action::Run);
    EXPECT_EQ(o.display, "headless");
    EXPECT_EQ(o.windows_dir, "w");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.script_path, "-");
    EXPECT_EQ(o.start_time, 1234567890);
    EXPECT_EQ(o.trace_path, "t.txt");
    EXPECT_EQ(o.command_line, "/s");

    // An empty line is valid and runs the module. The directory and the start time stay unset
    // rather than holding a default, so a caller can tell "not given" from any value.
    const LaunchOptions defaults = parse_options({});
    EXPECT_TRUE(defaults.display.empty());
    EXPECT_FALSE(defaults.windows_dir);
    EXPECT_EQ(defaults.width, 640);
    EXPECT_EQ(defaults.height, 480);
    EXPECT_FALSE(defaults.start_time);
    // Both limits are inclusive: sides of 1 and 8192 pass here, as does the largest start time on
    // the next line. The following test refuses 8193 and the second after that time.
    EXPECT_EQ(parse_options({"--screen=1x8192"}).height, kMaxScreenSide);
    EXPECT_EQ(parse_options({"--time=253402300799"}).start_time, kMaxStartTime);
}

// An unknown option is quoted whole, with its "=value". Quoted input is cut at 160 bytes: "--" and
// 158 of the x are shown, then the full length, 2 + 1000000 = 1000002 bytes. The last row shows
// that a faulty argument beats an earlier --help.
TEST(LauncherOptions, NamesTheFaultyArgument) {
    // The size's message names the whole argument; "%" stands for it here.
    const char* const kBadSize = "bad screen size in '%': want WxH, each from 1 to 8192";
    const char* const kBadTime =
        "bad time in '%': want whole seconds since 1970, at most 253402300799";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1", "/s"}, "unknown option '--bogus=1'"},
        {{"--s"}, "unknown option '--s'"},
        {{"--Display=headless"}, "unknown option '--Display=headless'"},
        {{"--screen=0x0"}, kBadSize},
        {{"--screen=abc"}, kBadSize},
        {{"--screen=640x"}, kBadSize},
        {{"--screen=640X480"}, kBadSize},
        {{"--screen=-640x480"}, kBadSize},
        {{"--screen=640x480x2"}, kBadSize},
        {{"--screen=8193x100"}, kBadSize},
        {{"--time=-1"}, kBadTime},
        {{"--time=10s"}, kBadTime},
        // A start time from which the calendar clock could overflow.
        {{"--time=253402300800"}, kBadTime},
        {{"--time=9223372036854775807"}, kBadTime},
        {{"--time=99999999999999999999"}, kBadTime},
        // Input is repeated escaped, and cut when long.
        {{"--bad\x1B[2J\n'\\"}, "unknown option '--bad\\x1B[2J\\n\\'\\\\'"},
        {{"--" + std::string(1'000'000, 'x')},
         "unknown option '--" + std::string(158, 'x') + "...' (1000002 bytes)"},
        {{"--script"}, "option '--script' needs a value: --script=FILE"},
        {{"--script="}, "option '--script' needs a value: --script=FILE"},
        {{"--display="}, "option '--display' needs a value: --display=NAME"},
        {{"--windows-dir"}, "option '--windows-dir' needs a value: --windows-dir=DIR"},
        {{"--trace"}, "option '--trace' needs a value: --trace=FILE"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        const LaunchOptions o = parse_options(c.args);
        std::string expected = c.error;
        // The mark is filled from the row's first argument, so a row that uses one of the two
        // templates must have its faulty argument first. Rows without the mark are compared as
        // they stand.
        if (const size_t mark = expected.find('%'); mark != std::string::npos) {
            expected.replace(mark, 1, c.args[0]);
        }
        EXPECT_EQ(o.action, Action::Error) << expected;
        EXPECT_EQ(o.error, expected);
    }
}

// The display mode's options are taken from anywhere on the line, since a preview appends
// --window-id to the daemon's line; the rest of the line stays as it was.
TEST(LauncherOptions, TakesTheDisplayModesOptionsFromAnywhere) {
    // The rows fix four rules. A value may follow as the next word or after "=". A window id
    // implies the display mode, while --speed and --fps do not. Taking these options works even
    // after "--" or after the module's own arguments. When the mode is on and nothing is left for
    // the module, its command line becomes "/s", so that the saver runs and not the setup dialog.
    const struct {
        std::vector<std::string> args;
        bool mode;
        // Empty braces in a row mean that the option was not given, which differs from an id or a
        // speed of 0.
        std::optional<uint64_t> window;
        std::optional<int> speed;
        const char* command_line;
    } cases[] = {
        {{"--root"}, true, {}, {}, "/s"},
        {{"-root"}, true, {}, {}, "/s"},
        {{"--root", "--window-id", "0x4000a"}, true, 0x4000a, {}, "/s"},
        {{"--window-id=123"}, true, 123, {}, "/s"},
        {{"/s", "--window-id", "0X1F"}, true, 31, {}, "/s"},
        {{"--trace=t", "--root", "--", "-s", "--window-id", "7"}, true, 7, {}, "-s"},
        {{"--root", "--speed", "200"}, true, {}, 200, "/s"},
        {{"--speed", "150", "/s", "x"}, false, {}, 150, "/s x"},
        {{"/s", "--speed=10"}, false, {}, 10, "/s"},
        {{"/s", "-rooted"}, false, {}, {}, "/s -rooted"},
        // Stock display modes' single-dash forms; "-speed" is the module's "-s".
        {{"-window-id", "0x4000a", "-fps"}, true, 0x4000a, {}, "/s"},
        {{"-root", "-window-id=12"}, true, 12, {}, "/s"},
        {{"--fps", "/s"}, false, {}, {}, "/s"},
        {{"-speed", "50"}, false, {}, {}, "-speed 50"},
        {{"-s", "-window"}, false, {}, {}, "-s -window"},
    };
    for (const auto& c : cases) {
        const LaunchOptions o = parse_options(c.args);
        EXPECT_EQ(o.action, Action::Run) << o.error;
        // The command line is printed only as a hint to the row; several rows share "/s", so the
        // values in the failure tell them apart.
        EXPECT_EQ(o.display_mode, c.mode) << c.command_line;
        EXPECT_EQ(o.window_id, c.window) << c.command_line;
        EXPECT_EQ(o.speed, c.speed) << c.command_line;
        EXPECT_EQ(o.command_line, c.command_line);
    }
}

// A faulty line that names the display mode anywhere is still the display mode's, so that its
// error waits instead of ending the run.
TEST(LauncherOptions, NamesTheFaultyDisplayModeArgument) {
    // Here the mark stands for the value alone, not for the whole argument as in the size and time
    // messages. An id must be above 0 and fit in 32 bits: 0x100000000 is the first one too large.
    const char* const kBadId = "bad window id '%': want a number or 0x hex";
    const char* const kBadSpeed = "bad speed '%': want 10 to 200";
    const struct {
        std::vector<std::string> args;
        // Left empty in the rows whose message has no mark. It is given apart from the arguments
        // because the value may be the second word or the part after "=".
        const char* value;  // stands for "%" in the error
        std::string error;
        // Whether the line still counts as the display mode's although it failed. In the "--bogus"
        // row the error comes from the first argument, yet the --window-id behind it sets this; in
        // "-window-id -root" the second word is used up as the bad value and the mode is still on.
        // A line with --speed alone leaves it false.
        bool mode;
    } cases[] = {
        {{"--window-id"}, "", "option '--window-id' needs a value: --window-id ID", true},
        {{"--window-id", "0"}, "0", kBadId, true},
        {{"--window-id=0x"}, "0x", kBadId, true},
        {{"--window-id", "-5"}, "-5", kBadId, true},
        {{"--window-id", "12abc"}, "12abc", kBadId, true},
        {{"--window-id", "0x100000000"}, "0x100000000", kBadId, true},
        {{"-window-id"}, "", "option '--window-id' needs a value: --window-id ID", true},
        {{"-window-id", "-root"}, "-root", kBadId, true},
        {{"--speed"}, "", "option '--speed' needs a value: --speed N", false},
        {{"--speed", "9", "/s"}, "9", kBadSpeed, false},
        {{"--root", "--speed=201"}, "201", kBadSpeed, true},
        {{"--speed", "+50", "/s"}, "+50", kBadSpeed, false},
        {{"--bogus", "--window-id", "0x400001"}, "", "unknown option '--bogus'", true},
        {{"--root", "--display=headless"},
         "",
         "--root and --window-id draw on the real screen, not on --display='headless'",
         true},
        {{"--root", "--display=\x1b[2J" + std::string(300, 'd')},
         "",
         "--root and --window-id draw on the real screen, not on --display='\\x1B[2J" +
             std::string(156, 'd') + "...' (304 bytes)",
         true},
        {{"--root", "/c"},
         "",
         "--root and --window-id run the saver, but the command line '/c' asks for the setup "
         "dialog",
         true},
        {{"--speed=100"},
         "",
         "--speed sets the saver's speed, but the command line '' asks for the setup dialog",
         false},
    };
    // The long --display row shows that the cut counts bytes of the input, not of the escaped
    // text: the escape character and "[2J" are 4 bytes, and 156 of the d bring it to 160. The
    // length reported is 4 + 300 = 304.
    for (const auto& c : cases) {
        const LaunchOptions o = parse_options(c.args);
        std::string expected = c.error;
        if (const size_t mark = expected.find('%'); mark != std::string::npos)
            expected.replace(mark, 1, c.value);
        EXPECT_EQ(o.action, Action::Error) << expected;
        EXPECT_EQ(o.error, expected);
        EXPECT_EQ(o.display_mode, c.mode) << expected;
    }
}

// The option beats the variable, and an unset or empty variable is no error but means the root
// window. The ids 0x600011 and 6291473 are the same number in the two spellings that are accepted.
TEST(LauncherOptions, FindsTheDisplayModesWindow) {
    LaunchOptions given;
    given.window_id = 0x1234;
    const struct {
        LaunchOptions options;
        const char* variable;
        uint64_t window;  // 0: the root window
        const char* error;
    } cases[] = {
        {given, "0x99", 0x1234, ""},
        {{}, "0x600011", 0x600011, ""},
        {{}, "6291473", 6291473, ""},
        {{}, nullptr, 0, ""},
        {{}, "", 0, ""},
        {{}, "root", 0, "XSCREENSAVER_WINDOW holds no window id: 'root'"},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a call that reports success without setting the window fails the
        // comparison below.
        uint64_t window = 99;
        std::string error;
        // An empty error in the row means that success is expected. After a failure the window is
        // not looked at, so its value then is left open.
        EXPECT_EQ(display_mode_window(c.options, c.variable, &window, &error), !*c.error);
        EXPECT_EQ(error, c.error);
        if (!*c.error) {
            EXPECT_EQ(window, c.window);
        }
    }
}

// The order of the two does not matter, and neither does a module command line behind them.
TEST(LauncherOptions, HelpWinsOverVersion) {
    EXPECT_EQ(parse_options({"--help"}).action, Action::Help);
    EXPECT_EQ(parse_options({"--version"}).action, Action::Version);
    EXPECT_EQ(parse_options({"--version", "--help"}).action, Action::Help);
    EXPECT_EQ(parse_options({"--help", "--version", "/s"}).action, Action::Help);
}

// The program's own variable comes first, then the configuration folder, then the home folder. An
// empty value counts as unset, and a relative XDG_CONFIG_HOME is passed over, so "relative" with
// HOME=/h gives /h/.config/tavelo. With nothing to go by the answer is an empty string.
TEST(LauncherOptions, FindsTheDefaultWindowsDirectory) {
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        const char* dir;
    } cases[] = {
        {{{"TAVELO_WINDOWS_DIR", "/w"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/w"},
        {{{"TAVELO_WINDOWS_DIR", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/tavelo"},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}}, "/h/.config/tavelo"},
        {{{"HOME", "/h"}}, "/h/.config/tavelo"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // The lookup is handed in, so the rows need not change this process's environment. It
        // answers like getenv, with null for a missing name; the pointers that it returns belong
        // to the row's map, which outlives the call.
        const std::string dir = default_windows_dir([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(dir, c.dir);
    }
}

// Other checks hang on this answer: with a line that asks for the setup dialog, such as "/c" or an
// empty one, --root, --window-id and --speed are refused.
TEST(LauncherOptions, TellsTheSaverCommandLineAsTheModuleDoes) {
    for (const char* saver : testing::kSaverCommandLines) {
        EXPECT_TRUE(is_saver_command_line(saver)) << saver;
    }
    for (const char* setup : testing::kSetupCommandLines) {
        EXPECT_FALSE(is_saver_command_line(setup)) << setup;
    }
}

TEST(LauncherDirectories, CreatesMissingParentsPrivately) {
    testing::TempDir dir;
    const std::string target = dir.file("a/b/c").string();
    std::string error;
    ASSERT_TRUE(make_directories(target, &error)) << error;
    // The parents are checked as well as the last folder, since all three levels are new and a
    // parent open to others would not be private.
    for (const char* part : {"a", "a/b", "a/b/c"}) {
        struct stat info {};
        ASSERT_EQ(stat(dir.file(part).c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask keeps the bits for group and others: mode 0700 leaves 0, while 0755 would leave
        // 055 and fail.
        EXPECT_EQ(info.st_mode & 077, 0u) << part;
    }
    EXPECT_TRUE(make_directories(target + "/", &error)) << error;  // already there

    // A plain file in the way gives two different messages: as the target itself it is named as
    // not being a directory, and as a parent it makes the creation fail with the system's own
    // error text.
    dir.write("file", "x");
    EXPECT_FALSE(make_directories(dir.file("file").string(), &error));
    EXPECT_EQ(error, "'" + dir.file("file").string() + "' is not a directory");
    EXPECT_FALSE(make_directories(dir.file("file/sub").string(), &error));
    EXPECT_EQ(error,
              "cannot create directory '" + dir.file("file/sub").string() + "': Not a directory");
}

// What a WinMain of the tests saw of its run.
struct Seen {
    // Counted rather than flagged, so that a test can show both that the module was started once
    // and that it was not started at all.
    int calls = 0;
    HINSTANCE instance = 0;
    HINSTANCE previous = 0;
    std::string command_line;
    // Starts at a value that differs from SW_SHOWNORMAL, so a WinMain that was not run cannot pass
    // the check on it.
    int show = -1;
    std::string windows_dir;
    int64_t calendar_time = 0;
    int ticks = 0;
};
// A WinMain has a fixed signature with no room for a test's own pointer, so what it saw goes
// through this global. It is shared by the tests of this process and must be reset before a run:
// the LauncherRun fixture does so in SetUp, other tests do it themselves.
Seen g_seen;

// Answers 42 at once, after noting its arguments.
int noting_win_main(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    ++g_seen.calls;
    g_seen.instance = instance;
    g_seen.previous = previous;
    g_seen.command_line = command_line;
    g_seen.show = show;
    // The directory and the time are asked for during the run, so they are what a module would get
    // at its start.
    g_seen.windows_dir = runtime::windows_dir();
    g_seen.calendar_time = runtime::calendar_time_now();
    // Differs from the statuses that the launcher gives in these tests (0, 2 and 3), so seeing 42
    // proves that the module's result was passed on.
    return 42;
}

// Ticks every 10 ms until a key goes down, as a saver does; answers 0.
int ticking_win_main(HINSTANCE, HINSTANCE, LPSTR, int) {
    const display::Driver& d = display::current();
    // The deadline is a point in time, not a delay. It moves on by 10 from the last deadline, so
    // time spent in between does not shift later ticks, and an event other than a key press leaves
    // it where it was.
    for (uint64_t next = 10;;) {
        display::Event e;
        // False means that the deadline came with no event before it; the event is then not read.
        if (!d.wait_event(next, &e)) {
            ++g_seen.ticks;
            next += 10;
        } else if (e.kind == display::EventKind::KeyDown) {
            return 0;
        }
    }
}

// Calls the launcher's main function inside the test process, which lets a test choose the WinMain
// and read g_seen afterwards. GoogleTest builds a new fixture for each test, so each has its own
// folder.
class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = Seen{};
        setenv("TAVELO_RUNTIME_DIR", dir.file("runtime").c_str(), 1);
        std::filesystem::create_directory(dir.file("runtime"));
        // Sets the folder's mode to 0700 outright, whatever the umask made of it when it was
        // created.
        std::filesystem::permissions(dir.file("runtime"), std::filesystem::perms::owner_all);
    }

    int run(std::vector<std::string> args, WinMainFn win_main = noting_win_main) {
        // The program name takes the place of argv[0]. This must come before the pointers are
        // gathered, since inserting moves the strings.
        args.insert(args.begin(), "tavelo");
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which is this function's own copy; it must
        // not change in size until run_main has returned.
        for (std::string& a : args) argv.push_back(a.data());
        // As in a real main, argv ends with a null pointer that the count does not include.
        argv.push_back(nullptr);
        return run_main(static_cast<int>(args.size()), argv.data(), win_main, nullptr);
    }

    // Names a folder that the fixture does not create, so a test can tell from its existence
    // whether the run got as far as making it.
    std::string windows_option() const { return "--windows-dir=" + dir.file("win").string(); }

    testing::TempDir dir;
};

TEST_F(LauncherRun, HandsTheModuleItsCommandLineAndReturnsItsResult) {
    EXPECT_EQ(run({"--display=headless", windows_option(), "--time=1000000", "--", "/s", "x"}), 42);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.command_line, "/s x");
    EXPECT_NE(g_seen.instance, 0);
    // Zero says that no other instance runs; the test with a second process below covers the other
    // answer.
    EXPECT_EQ(g_seen.previous, 0);
    EXPECT_EQ(g_seen.show, SW_SHOWNORMAL);
    EXPECT_EQ(g_seen.windows_dir, dir.file("win").string());
    EXPECT_EQ(g_seen.calendar_time, 1000000);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("win")));
}

TEST_F(LauncherRun, CreatesTheDefaultWindowsDirectory) {
    // No --windows-dir is given here, so the directory comes from the variable. Its parent is
    // missing as well and has to be created with it.
    setenv("TAVELO_WINDOWS_DIR", dir.file("from-env/tavelo").c_str(), 1);
    EXPECT_EQ(run({"--display=headless"}), 42);
    EXPECT_EQ(g_seen.windows_dir, dir.file("from-env/tavelo").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("from-env/tavelo")));
}

TEST_F(LauncherRun, TellsTheModuleWhenAnotherInstanceRuns) {
    // A child process takes the instance lock first and keeps it until it is ended.
    int ready[2];
    // The pipe orders the two processes: the child writes its byte after it has asked for the
    // lock, and the parent starts its run after reading that byte. Without it the parent could get
    // to the lock first.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        kernel::another_instance_running("tavelo");
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // Keeps the child, and with it the lock, in place until the parent kills it.
        pause();
        // _exit and not exit: the child is a copy of the test program and must not run its exit
        // handlers or flush its copied output buffers.
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(run({"--display=headless", windows_option(), "/s"}), 42);
    kill(holder, SIGKILL);
    // Collects the killed child, so that it does not stay behind as a zombie process.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_NE(g_seen.previous, 0);
    // The module must be able to tell the other instance from itself, so the two handles may not
    // be equal.
    EXPECT_NE(g_seen.previous, g_seen.instance);
}

TEST_F(LauncherRun, FailsWithStatus2BeforeTheModuleStarts) {
    dir.write("not-a-dir", "");
    // Apart from the first, each row is a valid line but for one fault, so the run gets as far as
    // the check that the row is about. The whole of standard error is compared, which also rules
    // out a second message.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "tavelo: unknown option '--bogus'\n"},
        {{"--display=nowhere", windows_option()}, "tavelo: unknown display 'nowhere'\n"},
        {{"--display=headless", windows_option(), "--script=" + dir.file("none").string()},
         "tavelo: cannot read script '" + dir.file("none").string() +
             "': No such file or directory\n"},
        {{"--display=headless", windows_option(), "--trace=" + dir.file("no/t.txt").string()},
         "tavelo: cannot create trace file '" + dir.file("no/t.txt").string() +
             "': No such file or directory\n"},
        {{"--display=headless", "--windows-dir=" + dir.file("not-a-dir").string()},
         "tavelo: '" + dir.file("not-a-dir").string() + "' is not a directory\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(c.args), 2) << c.message;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    }
    // Checked once after the loop: the count would show a start of the module in any of the rows.
    EXPECT_EQ(g_seen.calls, 0);
}

TEST_F(LauncherRun, HelpAndVersionPrintAndEnd) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--help", "/s"}), 0);
    const std::string help = ::testing::internal::GetCapturedStdout();
    // rfind with position 0 looks at the very start alone, so this asks that the help begins with
    // the usage line.
    EXPECT_EQ(help.rfind("Usage: tavelo [OPTION]... [--] [COMMAND LINE]...\n", 0), 0u);
    for (const char* option :
         {"--display=NAME", "--windows-dir=DIR", "--screen=WxH", "--script=FILE", "--time=SECONDS",
          "--trace=FILE", "--version", "--root, -root", "--window-id ID", "--speed N",
          "--display=headless --script=- /s"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "tavelo 0.2.0\n");
    EXPECT_EQ(g_seen.calls, 0);
}

// The environment variable's value for the test's length, restored afterwards.
class ScopedUnset {
public:
    explicit ScopedUnset(const char* name) : name_(name) {
        // The value is copied before the variable is removed, since the pointer from getenv need
        // not stay valid after that.
        if (const char* value = std::getenv(name)) saved_ = value;
        unsetenv(name);
    }
    ~ScopedUnset() {
        // A variable that was not set before is left as it is. One that was set but empty is put
        // back as empty, which the optional keeps apart from unset.
        if (saved_) setenv(name_, saved_->c_str(), 1);
    }
    // A copy would restore the variable a second time, and possibly too early.
    ScopedUnset(const ScopedUnset&) = delete;
    ScopedUnset& operator=(const ScopedUnset&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the object; a string literal
    // does.
    const char* name_;
    std::optional<std::string> saved_;
};

// Without a real screen and without --display, a run says so and how to run headless, ends
// with 2 and writes nothing: neither the Windows directory nor a picture where it started.
TEST_F(LauncherRun, WithoutADisplayItSaysSoEndsWith2AndWritesNothing) {
    const ScopedUnset x11("DISPLAY"), wayland("WAYLAND_DISPLAY");
    // The premise of the test: with both variables gone, the default choice falls to headless. If
    // it did not, the runs below would open a real screen, so the test stops here.
    ASSERT_EQ(display::pick_default(), display::find("headless"));
    const std::filesystem::path started_in = std::filesystem::current_path();
    std::filesystem::create_directory(dir.file("start"));
    // The run starts in an empty folder, so a file written under a relative name would show up in
    // the check at the end.
    std::filesystem::current_path(dir.file("start"));
    for (const char* command_line : {"/s", "-h", ""}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run({windows_option(), command_line}, ticking_win_main), 2) << command_line;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), no_display_message(nullptr, nullptr));
    }
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(started_in);
    EXPECT_EQ(g_seen.calls, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("win")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("start")));
}

// Null and empty are both told as "not set". One variable with a value is enough to change the
// opening to "that it could open", and that value is quoted with its control characters escaped.
TEST(LauncherNoDisplay, NamesBothVariablesAndTheWayToRunHeadless) {
    const struct {
        const char* x11;
        const char* wayland;
        const char* first_line;
    } cases[] = {
        {nullptr, nullptr,
         "tavelo: found no display (DISPLAY is not set, WAYLAND_DISPLAY is not set)"},
        {"", "", "tavelo: found no display (DISPLAY is not set, WAYLAND_DISPLAY is not set)"},
        {":7", nullptr,
         "tavelo: found no display that it could open (DISPLAY=':7', WAYLAND_DISPLAY is not set)"},
        {nullptr, "wayland-1",
         "tavelo: found no display that it could open (DISPLAY is not set, "
         "WAYLAND_DISPLAY='wayland-1')"},
        {"\x1b[2J", nullptr,
         "tavelo: found no display that it could open (DISPLAY='\\x1B[2J', WAYLAND_DISPLAY is "
         "not set)"},
    };
    for (const auto& c : cases) {
        const std::string said = no_display_message(c.x11, c.wayland);
        EXPECT_EQ(said.substr(0, said.find('\n')), c.first_line);
        // The newline in the search text makes sure that the command ends its line and can be
        // copied as it is.
        EXPECT_NE(said.find("tavelo --display=headless --script=- /s\n"), std::string::npos);
        EXPECT_EQ(said.back(), '\n');
    }
}

TEST(HeadlessPlatformHelper, RunsAWinMainOnItsScriptInThisProcess) {
    // This test does not use the LauncherRun fixture, so it has to clear what earlier runs noted.
    g_seen = Seen{};
    testing::HeadlessPlatform platform("wait 35\nkey a\n", {320, 200, 86400});
    ASSERT_TRUE(platform.started()) << platform.error();
    EXPECT_EQ(gdi::screen().width(), 320);
    EXPECT_EQ(runtime::windows_dir(), platform.windows_dir());
    EXPECT_EQ(runtime::calendar_time_now(), 86400);
    EXPECT_EQ(platform.run_win_main(ticking_win_main, "/s"), 0);
    // The deadlines at 10, 20 and 30 ms pass before the key at 35 ms, and the one at 40 ms is not
    // reached. The calendar clock counts whole seconds, so 35 ms do not move it.
    EXPECT_EQ(g_seen.ticks, 3);
    EXPECT_EQ(runtime::calendar_time_now(), 86400);  // 35 ms later
}

// The program itself, as outside scripts run it.
TEST(LauncherProgram, PrintsItsVersion) {
    testing::Sandbox box;
    testing::RunOptions options;
    options.options = {"--version"};
    const testing::RunResult r = box.run(options);
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(r.out, "tavelo 0.2.0\n");
    EXPECT_EQ(r.err, "");
}

TEST(LauncherProgram, RefusesFaultyOptionsWithStatus2AndOneLine) {
    testing::Sandbox box;
    const struct {
        std::vector<std::string> options;
        const char* err;
    } cases[] = {
        {{"--bogus"}, "tavelo: unknown option '--bogus'\n"},
        {{"--screen=0x0"},
         "tavelo: bad screen size in '--screen=0x0': want WxH, each from 1 "
         "to 8192\n"},
        {{"--script=missing.txt"},
         "tavelo: cannot read script 'missing.txt': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        testing::RunOptions options;
        options.options = c.options;
        // A valid saver command line, so that the option is the one thing wrong. The empty trace
        // below shows that no call of the module was recorded.
        options.module_args = {"/s"};
        const testing::RunResult r = box.run(options);
        EXPECT_EQ(r.status, 2) << r.describe();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.trace.empty());
    }
}

// --speed is the speed of one run: the saver ticks at it, and CONTROL.INI keeps its own.
TEST(LauncherProgram, SpeedSetsThisRunsSpeedAndWritesNothing) {
    testing::Sandbox box;
    // The file's 20, the call's default of 100 and the option's 150 all differ, so the traced
    // result shows which of them won.
    box.write_control_ini("[Screen Saver.Tavelo]\nSpeed=20\n");
    testing::RunOptions options;
    options.script = "wait 50\nkey Escape\n";
    options.options = {"--speed=150"};
    options.module_args = {"/s"};
    const testing::RunResult r = box.run(options);
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(
        r.trace.first("GetPrivateProfileInt(\"Screen Saver.Tavelo\", \"Speed\""),
        "GetPrivateProfileInt(\"Screen Saver.Tavelo\", \"Speed\", 100, \"CONTROL.INI\") = 150");
    // The third argument of SetTimer is the interval in milliseconds, so the timer itself is set
    // for the run's speed and not just the value that was read.
    EXPECT_EQ(r.trace.first("SetTimer("), "SetTimer(16, 1, 6, NULL) = 1");
    EXPECT_EQ(box.control_ini(), "[Screen Saver.Tavelo]\nSpeed=20\n");
}

TEST(LauncherProgram, RunsTheSaverOnAScriptFromAFileOrStandardInput) {
    testing::Sandbox box;
    // Puts a file into the folder so that it exists before the script's snapshot is to be written
    // there.
    box.dir().write("shots/.keep", "");
    // The picture and the dump come before Escape, which ends the saver and with it the run.
    const std::string script = "wait 100\nsnapshot shots/s.png\ndump d.json\nkey Escape\n";
    testing::RunOptions from_file;
    from_file.script = script;
    testing::RunOptions from_stdin;
    from_stdin.options = {"--script=-"};
    from_stdin.stdin_text = script;
    // The references let the loop change the two objects themselves; a plain braced list would
    // hold constant copies.
    for (testing::RunOptions& options : {std::ref(from_file), std::ref(from_stdin)}) {
        options.module_args = {"/s"};
        const testing::RunResult r = box.run(options);
        EXPECT_EQ(r.status, 0) << r.describe();
        // Relative paths are the run's working directory's.
        const testing::Image shot = r.png("shots/s.png");
        EXPECT_EQ(shot.width, 640);
        EXPECT_EQ(shot.height, 480);
        EXPECT_EQ(r.json("d.json")["screen"].integers(), (std::vector<int>{640, 480}));
        // Both files are removed so that the second run cannot pass on what the first one left.
        std::filesystem::remove(box.dir().file("shots/s.png"));
        std::filesystem::remove(box.dir().file("d.json"));
    }
}

// Another program drives the run over a pipe: it reads each dump before it writes the next
// line, which works only when the run reads its standard input as it needs each line. When the
// pipe closes while a dialog is open, the trace shows the call that the run ended inside.
TEST(LauncherProgram, IsDrivenOverAPipeOneLineAtATime) {
    testing::Sandbox box;
    testing::RunOptions options;
    options.options = {"--script=-"};
    // No module arguments are given, and an empty command line asks for the setup dialog, which is
    // what the test clicks in.
    testing::PipedRun run(box, options);
    // The dump to "-" comes back as one line on the run's standard output. The result is empty
    // when the line cannot be sent, no answer can be read or the answer does not parse.
    const auto dump_now = [&run]() -> std::optional<testing::Json> {
        if (!run.send("dump -\n")) return std::nullopt;
        const std::optional<std::string> line = run.read_line();
        return line ? testing::Json::parse(*line) : std::nullopt;
    };
    const auto checked = [](const testing::Json& dump) {
        return testing::control_in(dump, "Bremik Screen Saver Setup", 202)["checked"].boolean();
    };
    const std::optional<testing::Json> before = dump_now();
    ASSERT_TRUE(before) << run.finish().describe();
    EXPECT_FALSE(checked(*before));
    // The click sends no answer of its own. Commands are carried out in order, so the dump after
    // it must already show its effect.
    ASSERT_TRUE(run.send("click #202\n"));
    const std::optional<testing::Json> after = dump_now();
    ASSERT_TRUE(after) << run.finish().describe();
    EXPECT_TRUE(checked(*after)) << "the click was carried out before the second dump";

    // The dialog is still open here, so the script ends in the middle of the DialogBox call. That
    // gives status 3, apart from the 2 for faulty options, and a trace line with "<running>" where
    // the result would be.
    const testing::RunResult r = run.finish();
    EXPECT_EQ(r.status, 3) << r.describe();
    EXPECT_EQ(r.trace.first("DialogBox("),
              "DialogBox(256, \"DLG_SCRNSAVECONFIGURE\", 0, <proc>) = <running>")
        << r.describe();
}

}  // namespace
}  // namespace tav::launcher
