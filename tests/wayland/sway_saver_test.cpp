// The saver under a Wayland compositor, each test on both paths: through XWayland (the SDL
// display, DISPLAY set and WAYLAND_DISPLAY not) and on the Wayland display itself. It covers the
// output with white shapes on black, and it measures movements from where the pointer really
// is, which neither path learns before the pointer first comes over one of the saver's surfaces.
#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <thread>

#include "support/skip.h"
#include "support/stopped_frame.h"
#include "support/tavelo_run.h"
#include "wayland/wayland_session.h"

namespace tav::testing {
namespace {

constexpr char kSaver[] = "Screen Saver.Tavelo";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Path {
    const char* name;
    const char* display;  // the --display option
    bool wayland;         // the run sees WAYLAND_DISPLAY
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.name; }

// A copy of tavelo in the scratch folder, given to the compositor's user. A shell that runs as
// that user (swayidle's, a script's) may not reach the build tree, which can lie in a private
// home folder; only a program that the session starts itself is started from there.
std::filesystem::path tavelo_for_shells(Compositor& wl, Sandbox& box) {
    const std::filesystem::path program = box.dir().file("program") / "tavelo";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(tavelo_binary(), program,
                               std::filesystem::copy_options::overwrite_existing);
    wl.give(program.parent_path());
    return program;
}

class SwaySaver : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        TAVELO_NEED_WAYLAND_TOOLS();
        compositor_ = std::make_unique<Compositor>(box_.dir().path(), outputs_);
        ASSERT_TRUE(compositor_->ok()) << compositor_->error();
    }

    Compositor& wl() { return *compositor_; }

    bool through_xwayland() const { return !GetParam().wayland; }

    // Starts the saver on the path, with the pointer at (x, y), and waits until the first
    // polygon shows (and, through XWayland, its window is in the compositor's tree; the
    // layer shell's surfaces are not in it).
    // A negative x leaves the seat without a pointer. `shell`, when given, is a shell's script
    // that runs the saver with "$0" "$@"; `options` go to the program before the module's /s.
    std::unique_ptr<Process> start_saver(int x, int y, const std::string& shell = "",
                                         const std::vector<std::string>& options = {}) {
        if (x >= 0) {
            EXPECT_TRUE(wl().pointer_to(x, y));
        }
        std::filesystem::create_directories(box_.windows_dir());
        std::filesystem::create_directories(box_.runtime_dir());
        wl().give(box_.windows_dir());
        wl().give(box_.runtime_dir());
        std::vector<std::string> env = wl().client_environment(GetParam().wayland);
        env.push_back("TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string());
        env.push_back("TAVELO_WINDOWS_DIR");
        const std::string program =
            shell.empty() ? tavelo_binary() : tavelo_for_shells(wl(), box_).string();
        std::vector<std::string> argv = {program, std::string("--display=") + GetParam().display,
                                         "--windows-dir=" + box_.windows_dir().string(),
                                         "--trace=" + trace_path().string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("/s");
        if (!shell.empty()) argv.insert(argv.begin(), {"sh", "-c", shell});
        auto saver = wl().start(argv, env, box_.dir().file("saver.log"));
        if (through_xwayland()) {
            rect_ = wl().wait_for_window(kSaver);
            EXPECT_EQ(rect_, saver_rect_) << output();
        }
        EXPECT_TRUE(shot_when(&drawn, saver_output_)) << "no polygon on the output\n" << output();
        return saver;
    }

    static bool drawn(const Image& shot) { return shot.share(kWhitePixel) > 0; }

    std::optional<Image> shot_when(const std::function<bool(const Image&)>& done,
                                   const std::string& output = "HEADLESS-1") {
        const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
        std::optional<Image> shot;
        std::string error;
        do {
            shot = wl().screenshot(output, &error);
            if (shot && done(*shot)) return shot;
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << error;
        return std::nullopt;
    }

    std::optional<int> finish(Process& saver, milliseconds timeout = kCompositorTimeout) {
        return finish_or_kill(saver, timeout, output());
    }

    std::string output() const { return "--- output:\n" + box_.dir().read("saver.log"); }

    std::filesystem::path trace_path() const { return box_.runtime_dir() / "trace.txt"; }

    std::vector<Output> outputs_ = {{kWidth, kHeight}};      // set before SetUp
    std::vector<int> saver_rect_ = {0, 0, kWidth, kHeight};  // through XWayland, in the tree
    std::string saver_output_ = "HEADLESS-1";                // where the saver draws
    Sandbox box_;
    std::unique_ptr<Compositor> compositor_;
    std::vector<int> rect_;
};

TEST_P(SwaySaver, CoversTheOutputWithWhiteShapesOnBlackAndEndsOnAKey) {
    auto saver = start_saver(900, 700);
    // The saver hides the pointer once it has moved over it, as on Windows; the compositor
    // draws it into the output's pictures until then.
    ASSERT_TRUE(wl().pointer("by 1 0"));
    const std::optional<Image> shot = shot_when(
        [](const Image& s) { return s.share(kWhitePixel) > 0.05 && s.only_black_and_white(); });
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, kWidth);
    EXPECT_TRUE(shot->only_black_and_white());
    ASSERT_TRUE(wl().key("a"));
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Started with the pointer in each corner's neighbourhood and in the middle, the saver runs on
// untouched, a move of 5 pixels never ends it, and one of 60 does.
TEST_P(SwaySaver, MeasuresMovementFromWhereThePointerReallyIs) {
    struct Start {
        int x, y;
    };
    for (const Start& at : {Start{900, 700}, Start{30, 40}, Start{kWidth / 2, kHeight / 2}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        auto saver = start_saver(at.x, at.y);
        EXPECT_FALSE(saver->wait(milliseconds(3000))) << "ended untouched\n" << output();
        ASSERT_TRUE(wl().pointer("by 5 0"));
        EXPECT_FALSE(saver->wait(milliseconds(700))) << "ended on 5 px\n" << output();
        ASSERT_TRUE(wl().pointer("by 0 -5"));
        EXPECT_FALSE(saver->wait(milliseconds(700))) << "ended on 5 px\n" << output();
        ASSERT_TRUE(wl().pointer(at.x > kWidth / 2 ? "by -60 0" : "by 60 0"));
        EXPECT_EQ(finish(*saver), 0) << output();
    }
}

// With the pointer on a second output right of the first, both are covered: natively the
// saver runs on the first and the second is black. Through XWayland the compositor gives the
// saver's window the full-screen state on the output with the focus, the second, whatever
// output it was made for; the first is black then. Either way the pointer on the second is
// measured from where it stands.
class SaverOnTwoOutputs : public SwaySaver {
protected:
    SaverOnTwoOutputs() {
        outputs_ = {{kWidth, kHeight}, {640, 480}};
        saver_rect_ = {kWidth, 0, 640, 480};
    }
};

TEST_P(SaverOnTwoOutputs, CoversBothAndAMoveOnTheSecondEndsIt) {
    if (through_xwayland()) saver_output_ = "HEADLESS-2";
    auto saver = start_saver(kWidth + 300, 200);
    ASSERT_TRUE(wl().pointer("by 1 0"));  // where the pointer stands
    const Output black = through_xwayland() ? outputs_[0] : outputs_[1];
    EXPECT_TRUE(shot_when(
        [&](const Image& s) {
            return s.width == black.width && s.count(kBlackPixel) == black.width * black.height;
        },
        through_xwayland() ? "HEADLESS-1" : "HEADLESS-2"))
        << "the output without the saver is not all black\n"
        << output();
    EXPECT_FALSE(saver->wait(milliseconds(2000))) << "ended untouched\n" << output();
    ASSERT_TRUE(wl().pointer("by 5 5"));
    EXPECT_FALSE(saver->wait(milliseconds(700))) << "ended on 5 px\n" << output();
    ASSERT_TRUE(wl().pointer("by 60 0"));
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Natively, two outputs side by side are one layout: a move from either across the border
// counts its true length, 15 pixels running on and 60 ending the saver.
class SaverSideBySide : public SwaySaver {
protected:
    SaverSideBySide() { outputs_ = {{1280, 720}, {1024, 768}}; }
};

TEST_P(SaverSideBySide, AMoveAcrossTheBorderCountsItsTrueLength) {
    struct Start {
        int x, dx;
    };
    for (const Start& at : {Start{1270, 15}, Start{1290, -15}}) {
        SCOPED_TRACE(std::to_string(at.x) + " by " + std::to_string(at.dx));
        auto saver = start_saver(at.x, 300);
        EXPECT_FALSE(saver->wait(milliseconds(2000))) << "ended untouched\n" << output();
        ASSERT_TRUE(wl().pointer("by " + std::to_string(at.dx) + " 0"));
        EXPECT_FALSE(saver->wait(milliseconds(700))) << "ended on 15 px\n" << output();
        ASSERT_TRUE(wl().pointer("by " + std::to_string(4 * at.dx) + " 0"));
        EXPECT_EQ(finish(*saver), 0) << output();
    }
}

// Natively, on an output of scale 2 the module's screen is the output's logical size, each of
// its pixels shown as a block of 2x2 device pixels, sharp.
class SaverOnAScaledOutput : public SwaySaver {
protected:
    SaverOnAScaledOutput() { outputs_ = {{1280, 720, 2}}; }
};

TEST_P(SaverOnAScaledOutput, ShowsEachPixelAsABlockOfDevicePixels) {
    auto saver = start_saver(600, 300);
    ASSERT_TRUE(wl().pointer("by 1 0"));  // the saver hides the pointer once it has moved
    const std::optional<Image> shot = shot_when(
        [](const Image& s) { return s.share(kWhitePixel) > 0.02 && s.only_black_and_white(); });
    ASSERT_TRUE(shot) << output();
    ASSERT_EQ(shot->width, 1280);
    long mixed = 0;
    for (int y = 0; y + 1 < shot->height; y += 2) {
        for (int x = 0; x + 1 < shot->width; x += 2) {
            const uint32_t c = shot->at(x, y);
            mixed +=
                shot->at(x + 1, y) != c || shot->at(x, y + 1) != c || shot->at(x + 1, y + 1) != c;
        }
    }
    EXPECT_EQ(mixed, 0) << "blocks of 2x2 device pixels that are not one pixel of the saver's";
    ASSERT_TRUE(wl().key("a"));
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Natively, an output that the compositor adds while the saver runs is covered in black. (Sway
// 1.7 cannot take a headless output away again: a turned-off output keeps its global. The seat
// compositor's tests take one away.)
// (Through XWayland the compositor places the saver's windows itself.)
class NativeSaver : public SwaySaver {};

TEST_P(NativeSaver, CoversAnOutputAddedWhileItRuns) {
    auto saver = start_saver(900, 700);
    int status = -1;
    wl().run({"swaymsg", "create_output"}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(shot_when([](const Image& s) { return s.count(kBlackPixel) == s.width * s.height; },
                          "HEADLESS-2"))
        << "the new output is not all black\n"
        << output();
    ASSERT_TRUE(wl().key("a"));
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Natively, a bar of the overlay layer that comes while the saver runs (swaynag's) stays below
// the saver's screen: the output shows white shapes on black and nothing of the bar. (Sway 1.7
// keeps a bar that was there before the saver above it, whatever the saver asks.)
TEST_P(NativeSaver, CoversAnOverlayBarShownWhileItRuns) {
    if (!tool_on_path("swaynag"))
        TAVELO_CANNOT_RUN("this test needs swaynag (Debian package sway)");
    auto saver = start_saver(900, 700);
    ASSERT_TRUE(wl().pointer("by 1 0"));  // the saver hides the pointer once it has moved
    const std::filesystem::path log = box_.dir().file("bar.log");
    auto bar = wl().start({"swaynag", "-y", "overlay", "-m", "a bar over every window"},
                          {"WAYLAND_DEBUG=1"}, log);
    // The bar has drawn once the compositor has taken its first buffer and said so.
    const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        const std::string text = read_file(log);
        const size_t attached = text.find("attach(wl_buffer");
        shown = attached != std::string::npos && text.find(".done(", attached) != std::string::npos;
        if (!shown) std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_TRUE(shown) << "the bar never drew\n" << read_file(log);
    ASSERT_TRUE(bar->running());
    std::string error;
    const std::optional<Image> shot = wl().screenshot("HEADLESS-1", &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_TRUE(shot->only_black_and_white()) << "the bar shows over the saver";
    ASSERT_TRUE(wl().key("a"));
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Natively, stopped between two ticks, the output is the framebuffer pixel for pixel
// (support/stopped_frame.h), whatever the compositor was told changed from frame to frame. At
// speed 10 the ticks lie 100 ms apart, and the process is stopped 40 ms after one, when its
// frame has been sent and shown.
TEST_P(NativeSaver, ShowsTheFramebufferPixelForPixel) {
    constexpr int kMillisecondsPerTick = 100;
    constexpr int kTicks = 12;
    const std::vector<std::string> same_start = {"--time=1000000000"};
    box_.write_control_ini("[Screen Saver.Tavelo]\nSpeed=10\n");
    auto saver = start_saver(900, 700, "", same_start);
    ASSERT_TRUE(wl().pointer("by 1 0"));  // the saver hides the pointer once it has moved
    const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
    while (polygons_in_trace(trace_path()) < kTicks && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(2));
    std::this_thread::sleep_for(milliseconds(40));
    saver->send(SIGSTOP);
    std::string error;
    const std::optional<Image> shot = wl().screenshot("HEADLESS-1", &error);
    const int drawn = polygons_in_trace(trace_path());
    saver->send(SIGCONT);
    saver->send(SIGTERM);
    finish(*saver);
    ASSERT_TRUE(shot) << error;
    ASSERT_GE(drawn, kTicks) << output();
    EXPECT_GE(headless_ticks_shown(box_, *shot, drawn, kMillisecondsPerTick, same_start), 0)
        << "the output after " << drawn
        << " polygons is the framebuffer of neither of the last two ticks";
}

// Keys that type no character reach the saver as keys with the codes that Windows gives them
// (the keypad's with Num Lock off, where the keymap gives KP_Left, and on, where it gives KP_4),
// and a key that Windows 3.1 has no code for (a media key) is still a key: each ends the saver
// through its WM_KEYDOWN, not through a loss of the keyboard that a virtual one may cause.
TEST_P(NativeSaver, KeysWithoutACharacterReachItAsKeys) {
    const struct {
        const char* keysym;
        int vk;
    } cases[] = {
        {"KP_Left", 0x25}, {"KP_4", 0x64}, {"Num_Lock", 0x90}, {"F13", 0x7C}, {"XF86AudioMute", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        auto saver = start_saver(900, 700);
        ASSERT_TRUE(wl().key(c.keysym));
        EXPECT_EQ(finish(*saver), 0) << output();
        const std::regex pressed("GetMessage\\(\\{[0-9]+, WM_KEYDOWN, " + std::to_string(c.vk) +
                                 ", ");
        EXPECT_TRUE(std::regex_search(read_file(trace_path()), pressed))
            << "no WM_KEYDOWN of " << c.vk << " in the trace";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, NativeSaver, ::testing::Values(Path{"Native", "wayland", true}),
                         [](const ::testing::TestParamInfo<Path>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(Paths, SaverSideBySide, ::testing::Values(Path{"Native", "wayland", true}),
                         [](const ::testing::TestParamInfo<Path>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(Paths, SaverOnAScaledOutput,
                         ::testing::Values(Path{"Native", "wayland", true}),
                         [](const ::testing::TestParamInfo<Path>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(Paths, SaverOnTwoOutputs,
                         ::testing::Values(Path{"XWayland", "sdl", false},
                                           Path{"Native", "wayland", true}),
                         [](const ::testing::TestParamInfo<Path>& p) { return p.param.name; });

// A seat with no pointer, and a keyboard that another program keeps while it waits to type
// (wtype's, which had an empty keymap at first): the saver runs, and that keyboard's key ends it.
// SIGTERM ends the saver within a second though the compositor is stopped (a desktop that
// hangs), on either path, and the saver does not wait for it to go on.
TEST_P(SwaySaver, SigtermEndsItWhileTheCompositorIsStopped) {
    auto saver = start_saver(900, 700);
    wl().freeze();
    saver->send(SIGTERM);
    const std::optional<int> status = saver->wait(milliseconds(3000));
    wl().thaw();
    EXPECT_EQ(status, 128 + SIGTERM) << "the saver waits for the stopped compositor\n" << output();
    if (!status) finish(*saver);
}

TEST_P(SwaySaver, RunsOnASeatWithoutAPointerAndAWaitingKeyboardEndsIt) {
    auto typist = wl().start({"wtype", "-s", "3000", "-k", "a"}, {}, box_.dir().file("wtype.log"));
    auto saver = start_saver(-1, -1);
    EXPECT_EQ(finish(*saver), 0) << output();
    EXPECT_TRUE(typist->wait(kCompositorTimeout));
}

// The shell line with which swayidle starts the saver on the path; the line writes the saver's
// status to `ends` when it ends. The saver's directories are made and handed to the
// compositor's user, and the pointer rests where the saver shows none of its corners.
std::string idle_saver_line(Compositor& wl, Sandbox& box, const Path& path,
                            const std::filesystem::path& ends) {
    EXPECT_TRUE(wl.pointer_to(900, 700));
    std::filesystem::create_directories(box.windows_dir());
    std::filesystem::create_directories(box.runtime_dir());
    const std::filesystem::path program = tavelo_for_shells(wl, box);
    wl.give(box.windows_dir());
    wl.give(box.runtime_dir());
    return std::string(path.wayland ? "" : "env -u WAYLAND_DISPLAY ") + program.string() +
           " --display=" + path.display + " /s; echo $? >> " + ends.string();
}

// Sway's idle runner starts the saver after the time without input, and a key ends it with
// status 0 (the shell after it writes the status down; swayidle runs the saver again once the
// desktop has been idle for as long again).
TEST_P(SwaySaver, SwayidleStartsItAndAKeyEndsIt) {
    if (!tool_on_path("swayidle"))
        TAVELO_CANNOT_RUN("this test needs swayidle (Debian package swayidle)");
    const std::filesystem::path ends = box_.runtime_dir() / "ends";
    const std::string line = idle_saver_line(wl(), box_, GetParam(), ends);
    auto idle = wl().start({"swayidle", "-w", "timeout", "2", line},
                           {"TAVELO_WINDOWS_DIR=" + box_.windows_dir().string(),
                            "TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string()},
                           box_.dir().file("saver.log"));
    ASSERT_TRUE(shot_when([](const Image& s) { return s.share(kWhitePixel) > 0.05; })) << output();
    EXPECT_EQ(read_file(ends), "") << "the saver ended by itself";
    ASSERT_TRUE(wl().key("a"));
    wait_until([&] { return !read_file(ends).empty(); }, kCompositorTimeout);
    EXPECT_EQ(read_file(ends).substr(0, 2), "0\n") << "the key did not end the saver\n" << output();
    idle->send(SIGTERM);
    EXPECT_TRUE(idle->wait(milliseconds(5000)));
}

// Started from a script that ignores SIGINT, the saver keeps it ignored on either display, and
// SIGTERM still ends it.
TEST_P(SwaySaver, KeepsASigintThatItWasStartedWithIgnored) {
    auto saver = start_saver(900, 700, "trap '' INT; exec \"$0\" \"$@\"");
    saver->send(SIGINT);
    EXPECT_FALSE(saver->wait(milliseconds(1500))) << "ended on SIGINT\n" << output();
    saver->send(SIGTERM);
    EXPECT_EQ(finish(*saver), 143) << output();
}

// The idle runner as tavelo(6) advises it, without -w: a later timeout (a lock, the screen
// going off; here a file written) fires while the saver runs, and swayidle ends on SIGTERM. With
// -w swayidle waits for the saver's command, and neither happens until the saver ends.
TEST_P(SwaySaver, SwayidleRunsALaterTimeoutWhileTheSaverRuns) {
    if (!tool_on_path("swayidle"))
        TAVELO_CANNOT_RUN("this test needs swayidle (Debian package swayidle)");
    const std::filesystem::path ends = box_.runtime_dir() / "ends";
    const std::filesystem::path later = box_.runtime_dir() / "later";
    const std::string line = idle_saver_line(wl(), box_, GetParam(), ends);
    auto idle =
        wl().start({"swayidle", "timeout", "2", line, "timeout", "4", "touch " + later.string()},
                   {"TAVELO_WINDOWS_DIR=" + box_.windows_dir().string(),
                    "TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string()},
                   box_.dir().file("saver.log"));
    ASSERT_TRUE(shot_when([](const Image& s) { return s.share(kWhitePixel) > 0.05; })) << output();
    wait_until([&] { return std::filesystem::exists(later); }, kCompositorTimeout);
    EXPECT_TRUE(std::filesystem::exists(later)) << "the later timeout did not fire\n" << output();
    EXPECT_EQ(read_file(ends), "") << "the saver ended before the later timeout";
    idle->send(SIGTERM);
    EXPECT_TRUE(idle->wait(milliseconds(5000))) << "swayidle did not end on SIGTERM";
    ASSERT_TRUE(wl().key("a"));
    wait_until([&] { return !read_file(ends).empty(); }, kCompositorTimeout);
    EXPECT_EQ(read_file(ends).substr(0, 2), "0\n") << "the key did not end the saver\n" << output();
}

INSTANTIATE_TEST_SUITE_P(Paths, SwaySaver,
                         ::testing::Values(Path{"XWayland", "sdl", false},
                                           Path{"Native", "wayland", true}),
                         [](const ::testing::TestParamInfo<Path>& p) { return p.param.name; });

}  // namespace
}  // namespace tav::testing
