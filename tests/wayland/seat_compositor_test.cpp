// The Wayland display against seats and keymaps that real compositors seldom give, on a tiny
// compositor of our own (tools/seat_compositor.cpp): no seat, a pointer or a keyboard alone,
// keymaps that are missing, empty, no keymap, larger than their file, or not to be mapped.
// Each gives a saver that shows (the compositor sees buffers committed) and either ends on the
// input that the seat can give (a key, a move, the keyboard taken away) or types nothing and
// ends on SIGTERM; never a crash. A compositor without a shell or without XRGB8888 is a clear
// error. And outputs that the same compositor adds and takes away while the saver runs, and a
// compositor that misbehaves: a keymap that shrinks while it is read, seats that go and come,
// a protocol error, outputs of version 1, of no pixels or too large for a buffer, screens
// closed while their output stays, buffers held for ever, and too little memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "support/process.h"
#include "support/skip.h"
#include "support/tavelo_run.h"
#include "support/temp_dir.h"

#ifndef TAVELO_SEAT_COMPOSITOR
#define TAVELO_SEAT_COMPOSITOR ""  // not built: no wayland-server, or no Wayland display
#endif

namespace tav::testing {
namespace {

constexpr milliseconds kBound{10000};

struct SeatCase {
    const char* name;
    const char* seat;        // --seat
    const char* keymap;      // --keymap
    const char* input;       // a command to the compositor once the saver shows, or ""
    int status;              // the saver's end: 0 on the input, 143 on SIGTERM, 2 for an error
    const char* extra = "";  // a further option of the compositor
    const char* says = "offers no screen";  // the error's words, for status 2
};

void PrintTo(const SeatCase& c, std::ostream* out) { *out << c.name; }

class SeatCompositor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!*TAVELO_SEAT_COMPOSITOR)
            TAVELO_CANNOT_RUN(
                "these tests need libwayland-dev's server library and the Wayland display");
    }

    void TearDown() override {
        if (commands_ >= 0) close(commands_);  // the compositor ends with its input
        if (compositor_ && !compositor_->wait(kBound)) compositor_->kill_now();
    }

    std::filesystem::path runtime() const { return box_.dir().file("compositor-runtime"); }
    std::string log() const { return box_.dir().read("compositor.log"); }
    std::string saver_output() const { return "--- saver:\n" + box_.dir().read("saver.log"); }

    // Starts the compositor; its socket's name.
    std::string start_compositor(const SeatCase& c) {
        std::vector<std::string> options = {std::string("--seat=") + c.seat,
                                            std::string("--keymap=") + c.keymap};
        if (*c.extra) options.push_back(c.extra);
        return start_compositor(options, false);
    }

    std::string start_compositor(std::vector<std::string> options, bool shell_less) {
        std::filesystem::create_directories(runtime());
        chmod(runtime().c_str(), 0700);
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        std::vector<std::string> argv = {TAVELO_SEAT_COMPOSITOR};
        argv.insert(argv.end(), options.begin(), options.end());
        if (shell_less) argv.push_back("--no-shell");
        compositor_ = std::make_unique<Process>(
            argv, std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime().string()},
            box_.dir().file("compositor.log"), ends[0]);
        close(ends[0]);
        commands_ = ends[1];
        std::string name;
        wait_for([&] {
            const std::string text = log();
            const size_t at = text.find("listening ");
            if (at == std::string::npos || text.find('\n', at) == std::string::npos) return false;
            name = text.substr(at + 10, text.find('\n', at) - at - 10);
            return true;
        });
        return name;
    }

    // How many buffers the compositor has seen committed (of this description: "640 480 on 0").
    int buffers(const std::string& what = "") const {
        const std::string text = log();
        const std::string line = "buffer " + what;
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }

    // `memory_kb` > 0 runs it under that limit of its address space (ulimit -v).
    // On another display than the Wayland one where `display` says so.
    std::unique_ptr<Process> start_saver(const std::string& socket, int memory_kb = 0,
                                         const std::string& display = "wayland") {
        std::filesystem::create_directories(box_.windows_dir());
        std::filesystem::create_directories(box_.runtime_dir());
        std::vector<std::string> argv = {tavelo_binary(), "--display=" + display,
                                         "--windows-dir=" + box_.windows_dir().string(),
                                         "--trace=" + trace_file().string(), "/s"};
        if (memory_kb > 0) {
            argv.insert(argv.begin(),
                        {"/bin/sh", "-c",
                         "ulimit -v " + std::to_string(memory_kb) + " && exec \"$@\"", "limited"});
        }
        return std::make_unique<Process>(
            argv,
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime().string(),
                                     "WAYLAND_DISPLAY=" + socket,
                                     "TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string(),
                                     "TAVELO_WINDOWS_DIR", "DISPLAY"},
            box_.dir().file("saver.log"));
    }

    std::filesystem::path trace_file() const { return box_.runtime_dir() / "trace.txt"; }
    // A key reached the saver as a key (not only its end, which a lost focus gives too).
    bool saw_a_key() const {
        return read_file(trace_file()).find("WM_KEYDOWN") != std::string::npos;
    }

    // How many lines of the compositor's log begin with `word`.
    int said(const std::string& word) const {
        const std::string text = "\n" + log();
        int n = 0;
        for (size_t at = text.find("\n" + word); at != std::string::npos;
             at = text.find("\n" + word, at + 1))
            ++n;
        return n;
    }

    // Starts the compositor with these options and the saver on it (as start_saver); none,
    // with a failure, when the compositor did not start.
    std::unique_ptr<Process> start_both(const std::vector<std::string>& options, int memory_kb = 0,
                                        const std::string& display = "wayland") {
        const std::string socket = start_compositor(options, false);
        EXPECT_FALSE(socket.empty()) << log();
        return socket.empty() ? nullptr : start_saver(socket, memory_kb, display);
    }

    // The saver's status once it has ended by itself; none (and the saver killed) when it
    // did not within the bound.
    static std::optional<int> end_of(Process& saver) {
        const std::optional<int> status = saver.wait(kBound);
        if (!status) saver.kill_now();
        return status;
    }

    // Ends the saver with SIGTERM: it ends as asked, not by a fault.
    void terminate(Process& saver) {
        saver.send(SIGTERM);
        const std::optional<int> status = saver.wait(kBound);
        if (!status) saver.kill_now();
        EXPECT_EQ(status, 143) << saver_output();
        no_sanitizer_report();
    }

    void no_sanitizer_report() const {
        const std::string out = box_.dir().read("saver.log");
        EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    }

    static bool wait_for(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(milliseconds(10));
        }
        return true;
    }

    void command(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(commands_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    Sandbox box_;
    std::unique_ptr<Process> compositor_;
    int commands_ = -1;
};

class WaylandSeats : public SeatCompositor, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(WaylandSeats, ShowsAndEndsCleanlyOrSaysWhy) {
    const SeatCase& c = GetParam();
    const std::string socket = start_compositor(c);
    ASSERT_FALSE(socket.empty()) << log();
    auto started = start_saver(socket);
    Process& saver = *started;
    if (c.status == 2) {
        EXPECT_EQ(saver.wait(kBound), 2) << saver_output();
        EXPECT_NE(box_.dir().read("saver.log").find(c.says), std::string::npos) << saver_output();
        return;
    }
    ASSERT_TRUE(wait_for([&] { return buffers() > 0; })) << "nothing shown\n"
                                                         << log() << saver_output();
    if (*c.input) command(c.input);
    if (c.status == 143) {
        // Two more frames: the second is drawn after the input was read.
        const int seen = buffers();
        EXPECT_TRUE(wait_for([&] { return buffers() >= seen + 2 || !saver.running(); }));
        saver.send(SIGTERM);
    }
    const std::optional<int> status = saver.wait(kBound);
    if (!status) saver.kill_now();
    EXPECT_EQ(status, c.status) << saver_output();
    EXPECT_FALSE(saver.signaled()) << saver_output();
    no_sanitizer_report();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaylandSeats,
    ::testing::Values(SeatCase{"NoSeat", "none", "plain", "", 143},
                      SeatCase{"PointerOnly", "pointer", "plain", "move 80 0", 0},
                      SeatCase{"KeyboardOnly", "keyboard", "plain", "key", 0},
                      // The keyboard taken by another program: the saver loses the activation.
                      SeatCase{"KeyboardTakenAway", "keyboard", "plain", "leave", 0},
                      SeatCase{"KeymapFormatNone", "keyboard", "no-keymap", "key", 143},
                      SeatCase{"EmptyKeymap", "keyboard", "empty", "key", 143},
                      SeatCase{"GarbageKeymap", "keyboard", "garbage", "key", 143},
                      SeatCase{"KeymapPastItsFile", "both", "past-its-end", "key", 143},
                      SeatCase{"UnmappableKeymap", "keyboard", "unmappable", "key", 143},
                      // An output of version 1 has no done event: it is complete as it is bound.
                      SeatCase{"OutputOfVersion1", "both", "plain", "key", 0, "--output-version=1"},
                      SeatCase{"NoShell", "both", "plain", "", 2, "--no-shell"},
                      SeatCase{"NoXrgb8888", "both", "plain", "", 2, "--no-xrgb", "no XRGB8888"}),
    [](const ::testing::TestParamInfo<SeatCase>& p) { return p.param.name; });

// An output plugged in while the saver runs gets a black screen of its size (this compositor
// offers no viewporter); when the first output goes, the saver's screen goes to the one left,
// and it runs on.
using WaylandOutputs = SeatCompositor;

TEST_F(WaylandOutputs, ANewOneIsCoveredAndTheScreenMovesWhenTheFirstGoes) {
    auto saver = start_both({"--seat=both"});
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_for([&] { return buffers("640 480 on 0") > 0; })) << log() << saver_output();
    command("plug");
    EXPECT_TRUE(wait_for([&] { return buffers("320 240 on 1") > 0; }))
        << "the new output is not covered\n"
        << log() << saver_output();
    command("unplug 0");
    EXPECT_TRUE(wait_for([&] { return buffers("640 480 on 1") > 0 || !saver->running(); }))
        << "the screen did not move to the output left\n"
        << log() << saver_output();
    // It keeps drawing there.
    const int seen = buffers("640 480 on 1");
    EXPECT_TRUE(wait_for([&] { return buffers("640 480 on 1") >= seen + 2 || !saver->running(); }));
    terminate(*saver);
}

// A keymap file that shrinks and grows back while the saver reads it, sent again and again: the
// saver copies it out of the file before it parses it, and no read of it faults.
TEST_F(SeatCompositor, AKeymapThatShrinksWhileItIsReadDoesNoHarm) {
    auto saver = start_both({"--seat=keyboard", "--keymap=shrinking"});
    ASSERT_TRUE(saver);
    EXPECT_TRUE(wait_for([&] { return said("keymap") >= 50 || !saver->running(); })) << log();
    EXPECT_FALSE(saver->signaled()) << saver_output();
    terminate(*saver);
}

// A protocol error that the compositor raises is told as such, with the object that it names,
// and ends the run with status 1; it is not mistaken for a compositor that went away.
TEST_F(SeatCompositor, AProtocolErrorIsToldWithTheObjectItNames) {
    auto saver = start_both({"--seat=both"});
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_for([&] { return buffers() > 0; })) << log() << saver_output();
    command("error");
    const std::optional<int> status = end_of(*saver);
    EXPECT_EQ(status, 1) << saver_output();
    EXPECT_NE(saver_output().find("refused a request of ours (error 2 on wl_surface@"),
              std::string::npos)
        << saver_output();
    no_sanitizer_report();
}

// A screen that the compositor closes while its output stays is made again, and shows the
// saver there again.
TEST_F(WaylandOutputs, AClosedScreenIsMadeAgainWhileItsOutputStays) {
    auto saver = start_both({"--seat=both"});
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_for([&] { return buffers("640 480 on 0") > 0; })) << log() << saver_output();
    command("close 0");
    EXPECT_TRUE(wait_for([&] { return said("layer on 0") == 2 || !saver->running(); }))
        << "no new screen on the output\n"
        << log() << saver_output();
    const int seen = buffers("640 480 on 0");
    EXPECT_TRUE(wait_for([&] { return buffers("640 480 on 0") >= seen + 2 || !saver->running(); }))
        << "the new screen shows nothing\n"
        << log() << saver_output();
    terminate(*saver);
}

// A compositor that released the first buffer and holds every later one: the saver replaces a
// buffer held too long, and its picture goes on.
TEST_F(WaylandOutputs, ABufferHeldTooLongIsReplaced) {
    auto saver = start_both({"--seat=both", "--release=once"});
    ASSERT_TRUE(saver);
    EXPECT_TRUE(wait_for([&] { return buffers("640 480 on 0") >= 6 || !saver->running(); }))
        << "the picture froze\n"
        << log() << saver_output();
    terminate(*saver);
}

// An output plugged in whose buffer no compositor could take (more than 2 GiB, or no pixels
// at all) is refused with a message, and the saver draws on.
struct RefusedOutput {
    const char* name;
    const char* size;  // "W H"
    const char* says;
    bool viewporter = false;  // the compositor offers it
};

void PrintTo(const RefusedOutput& c, std::ostream* out) { *out << c.name; }

class WaylandRefusedOutputs : public SeatCompositor,
                              public ::testing::WithParamInterface<RefusedOutput> {};

TEST_P(WaylandRefusedOutputs, AreToldAndTheSaverDrawsOn) {
    std::vector<std::string> options = {"--seat=both"};
    if (GetParam().viewporter) options.push_back("--viewporter");
    auto saver = start_both(options);
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_for([&] { return buffers("640 480 on 0") > 0; })) << log() << saver_output();
    command(std::string("plug ") + GetParam().size);
    EXPECT_TRUE(wait_for([&] { return saver_output().find(GetParam().says) != std::string::npos; }))
        << saver_output();
    const int seen = buffers("640 480 on 0");
    EXPECT_TRUE(wait_for([&] { return buffers("640 480 on 0") >= seen + 2 || !saver->running(); }));
    terminate(*saver);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WaylandRefusedOutputs,
    ::testing::Values(RefusedOutput{"Huge", "30000 30000", "more than a Wayland buffer holds"},
                      RefusedOutput{"Empty", "0 0", "has no pixels"},
                      RefusedOutput{"EmptyWithTheViewporter", "0 0", "has no pixels", true}),
    [](const ::testing::TestParamInfo<RefusedOutput>& p) { return p.param.name; });

// Under a limit of memory that leaves no room for the screen's pixels, the saver says so and
// ends with status 2 instead of aborting. (The sanitizers' shadow memory needs more address
// space than any such limit leaves.)
TEST_F(SeatCompositor, NoMemoryForTheScreenIsAClearError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a limit of the address space stops the sanitizers";
#endif
    // The screen takes 256 MiB.
    auto saver = start_both({"--seat=both", "--output=8192x8192"}, 160 * 1024);
    ASSERT_TRUE(saver);
    const std::optional<int> status = end_of(*saver);
    EXPECT_EQ(status, 2) << saver_output();
    EXPECT_NE(saver_output().find("not enough memory for a screen of 8192x8192 pixels"),
              std::string::npos)
        << saver_output();
}

// SDL's Wayland video is not started on a compositor without a seat, where it would crash: the
// SDL display says what the compositor lacks and the run ends with status 2.
TEST_F(SeatCompositor, TheSdlDisplaySaysWhatASeatlessCompositorLacks) {
    auto saver = start_both({"--seat=none"}, 0, "sdl");
    ASSERT_TRUE(saver);
    const std::optional<int> status = end_of(*saver);
    EXPECT_EQ(status, 2) << saver_output();
    EXPECT_FALSE(saver->signaled()) << saver_output();
    EXPECT_NE(saver_output().find("a seat (wl_seat), which the SDL display needs"),
              std::string::npos)
        << saver_output();
}

// Under a limit of memory, an output plugged in whose black buffer cannot be had is still
// covered: by one black pixel that the viewporter scales to it.
TEST_F(WaylandOutputs, OneComingUnderALimitOfMemoryIsCoveredByOnePixel) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a limit of the address space stops the sanitizers";
#endif
    // The saver takes some 35 MiB; the new output's black buffer would take 56 MiB more.
    auto saver = start_both({"--seat=both", "--viewporter"}, 70 * 1024);
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_for([&] { return buffers("640 480 on 0") > 0; })) << log() << saver_output();
    command("plug 30000 30000");
    EXPECT_TRUE(wait_for([&] { return buffers("1 1 on 1") > 0 || !saver->running(); }))
        << "the new output is not covered\n"
        << log() << saver_output();
    EXPECT_EQ(saver_output().find("uncovered"), std::string::npos) << saver_output();
    terminate(*saver);
}

// The seat goes: its keyboard and pointer with it, which is a loss of the focus while no other
// seat is there; a seat offered after the first one went is taken, and its key ends the saver.
using WaylandSeatChanges = SeatCompositor;

TEST_F(WaylandSeatChanges, ASeatThatGoesIsALossOfTheFocus) {
    auto saver = start_both({"--seat=both"});
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_for([&] { return buffers() > 0; })) << log() << saver_output();
    command("unseat");
    const std::optional<int> status = end_of(*saver);
    EXPECT_EQ(status, 0) << saver_output();
    no_sanitizer_report();
}

TEST_F(WaylandSeatChanges, ASeatThatComesAfterTheFirstWentIsTaken) {
    auto saver = start_both({"--seat=keyboard"});
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_for([&] { return buffers() > 0 && said("keyboard") == 1; }))
        << log() << saver_output();
    command("unseat");
    command("seat");
    EXPECT_TRUE(wait_for([&] { return said("keyboard") == 2 || !saver->running(); }))
        << "the new seat's keyboard is not taken\n"
        << log() << saver_output();
    command("key");
    const std::optional<int> status = end_of(*saver);
    EXPECT_EQ(status, 0) << saver_output();
    EXPECT_TRUE(saw_a_key()) << "the saver did not end on the key";
    no_sanitizer_report();
}

}  // namespace
}  // namespace tav::testing
