// The saver on a real X screen: its picture, the input that ends it, the password prompt over
// it, and its end when the process is told to stop or the display goes away.
#include <signal.h>

#include <chrono>
#include <thread>

#include "support/stopped_frame.h"
#include "x11/x11_fixture.h"

namespace tav::testing {
namespace {

const char kSaver[] = "Screen Saver.Tavelo";
const char kPrompt[] = "Screen Saver Password";

class SdlSaver : public RealScreenTest {
protected:
    // Starts the saver and waits until its window is on the screen with the keyboard focus and
    // the first polygon shows: from then on the saver is running, as a person would see it.
    std::unique_ptr<Process> start_saver() {
        auto saver = start({"/s"});
        saver_window_ = x().wait_for_window(kSaver);
        EXPECT_NE(saver_window_, 0u) << "no saver window\n" << output();
        EXPECT_TRUE(x().wait_for_focus(saver_window_)) << "the saver should take the focus";
        const std::optional<Image> shot = screenshot_when(&drawn);
        EXPECT_TRUE(shot && drawn(*shot)) << "no polygon on the screen\n" << output();
        return saver;
    }

    static bool drawn(const Image& shot) { return shot.share(kWhitePixel) > 0; }

    // True when the program is still running after a while that input would have ended it in.
    bool still_running_after_a_while(Process& saver) {
        return !saver.wait(milliseconds(700)).has_value();
    }

    unsigned long saver_window_ = 0;
};

// The same picture whether the X server can read the framebuffer from shared memory or not (as
// over a remote connection), when the frames go through SDL's surface instead.
struct Server {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const Server& server, std::ostream* out) { *out << server.name; }

class SdlSaverOnServer : public SdlSaver, public ::testing::WithParamInterface<Server> {
protected:
    SdlSaverOnServer() { server_options_ = GetParam().options; }
};

TEST_P(SdlSaverOnServer, CoversTheScreenWithBlackAndWhiteShapesAndEndsOnAKey) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    EXPECT_EQ(x().run({"xdotool", "getwindowgeometry", std::to_string(saver_window_)}),
              "Window " + std::to_string(saver_window_) + "\n  Position: 0,0 (screen: 0)\n" +
                  "  Geometry: 1024x768\n");
    const std::optional<Image> shot =
        screenshot_when([](const Image& s) { return s.share(kWhitePixel) > 0.05; });
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, kWidth);
    EXPECT_TRUE(shot->only_black_and_white());
    EXPECT_GT(shot->share(kWhitePixel), 0.05) << "the polygons should pile up";
    xdotool({"key", "a"});
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Stopped between two ticks, the screen is the framebuffer pixel for pixel
// (support/stopped_frame.h). At speed 10 the ticks lie 100 ms apart, and the process is stopped
// 40 ms after one, when its frame has been sent and taken.
TEST_P(SdlSaverOnServer, ShowsTheFramebufferPixelForPixel) {
    constexpr int kMillisecondsPerTick = 100;
    constexpr int kTicks = 12;
    const std::vector<std::string> same_start = {"--time=1000000000"};
    box().write_control_ini("[Screen Saver.Tavelo]\nSpeed=10\n");
    std::vector<std::string> args = same_start;
    args.insert(args.end(), {"--display=sdl", "--", "/s"});
    auto saver = start_with(args);
    ASSERT_NE(x().wait_for_window(kSaver), 0u) << "no saver window\n" << output();
    const auto polygons = [&] { return polygons_in_trace(box().dir().file("trace.txt")); };
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (polygons() < kTicks && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(2));
    }
    std::this_thread::sleep_for(milliseconds(40));
    saver->send(SIGSTOP);
    std::string error;
    const std::optional<Image> shot = x().screenshot(&error);
    const int drawn = polygons();
    saver->send(SIGCONT);
    saver->send(SIGTERM);
    finish(*saver);
    ASSERT_TRUE(shot) << error;
    ASSERT_GE(drawn, kTicks) << output();

    const int shown = headless_ticks_shown(box(), *shot, drawn, kMillisecondsPerTick, same_start);
    EXPECT_GE(shown, 0) << "the screen after " << drawn
                        << " polygons is the framebuffer of neither of the last two ticks";
}

INSTANTIATE_TEST_SUITE_P(Frames, SdlSaverOnServer,
                         ::testing::Values(Server{"SharedMemory", {}},
                                           Server{"WithoutSharedMemory",
                                                  {"-extension", "MIT-SHM"}}),
                         [](const ::testing::TestParamInfo<Server>& p) { return p.param.name; });

// Each way of ending the saver that a person has, on an unprotected saver.
struct Ending {
    const char* name;
    std::vector<std::string> xdotool;  // empty: another program takes the focus
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class SdlSaverEnding : public SdlSaver, public ::testing::WithParamInterface<Ending> {};

TEST_P(SdlSaverEnding, EndsTheSaverWithStatusZero) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    if (GetParam().xdotool.empty()) {
        x().take_focus();
    } else {
        xdotool(GetParam().xdotool);
    }
    EXPECT_EQ(finish(*saver), 0) << output();
}

INSTANTIATE_TEST_SUITE_P(
    Input, SdlSaverEnding,
    ::testing::Values(Ending{"Key", {"key", "space"}}, Ending{"ShiftKey", {"key", "shift"}},
                      Ending{"LeftButton", {"click", "1"}}, Ending{"RightButton", {"click", "3"}},
                      Ending{"MoveOf30Right", {"mousemove_relative", "--", "30", "0"}},
                      Ending{"MoveOf30Down", {"mousemove_relative", "--", "0", "30"}},
                      Ending{"FocusTakenByAnotherWindow", {}}),
    [](const ::testing::TestParamInfo<Ending>& p) { return p.param.name; });

// The movement is measured from where the real pointer stood when the saver started, not from
// the middle of the screen, and small movements add up from there.
TEST_F(SdlSaver, MeasuresMovementFromTheRealPointer) {
    xdotool({"mousemove", "900", "700"});
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    xdotool({"mousemove_relative", "--", "10", "0"});
    EXPECT_TRUE(still_running_after_a_while(*saver)) << output();
    xdotool({"mousemove_relative", "--", "10", "0"});
    EXPECT_TRUE(still_running_after_a_while(*saver)) << output();
    xdotool({"mousemove_relative", "--", "10", "0"});
    EXPECT_EQ(finish(*saver), 0) << output();
}

// The pointer is hidden once it has moved over the saver (the saver window's appearance under
// the pointer counts as the first movement), and a SIGTERM gives screen and pointer back.
TEST_F(SdlSaver, SigtermGivesTheScreenAndPointerBackAndEndsWith143) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    EXPECT_FALSE(x().pointer_visible());
    saver->send(SIGTERM);
    EXPECT_EQ(finish(*saver), 128 + SIGTERM) << output();
    EXPECT_FALSE(saver->signaled()) << "the run should end through its own exit";
    EXPECT_TRUE(x().wait_for_no_window(kSaver, milliseconds(0)));
    EXPECT_TRUE(x().pointer_visible());
}

// SIGTERM ends the saver within a second though the X server is stopped (hung), and the saver
// does not wait for it to go on.
TEST_F(SdlSaver, SigtermEndsItWhileTheServerIsStopped) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    x().freeze();
    saver->send(SIGTERM);
    const std::optional<int> status = saver->wait(milliseconds(3000));
    x().thaw();
    EXPECT_EQ(status, 128 + SIGTERM) << "the saver waits for the stopped server\n" << output();
    if (!status) finish(*saver);
}

// The display goes away, and the run ends through its own exit with no signal. A write to the
// connection after the server has gone raises SIGPIPE; a read usually sees the end first, but
// under load the write may come first, so the second case sends that signal itself, as the
// kernel would at such a write, just before the server goes.
class SdlSaverLosingTheDisplay : public SdlSaver, public ::testing::WithParamInterface<bool> {};

TEST_P(SdlSaverLosingTheDisplay, EndsWithoutASignal) {
    const bool write_meets_the_end = GetParam();
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    if (write_meets_the_end) saver->send(SIGPIPE);
    x().kill();
    const std::optional<int> status = finish(*saver);
    ASSERT_TRUE(status);
    EXPECT_FALSE(saver->dumped_core());
    EXPECT_FALSE(saver->signaled()) << "status " << *status << "\n" << output();
}

INSTANTIATE_TEST_SUITE_P(Display, SdlSaverLosingTheDisplay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "AWriteMeetsTheEnd" : "AReadSeesTheEnd";
                         });

class SdlProtectedSaver : public SdlSaver {
protected:
    void SetUp() override {
        SdlSaver::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Protection on and the password "secret", set through the setup dialog headless.
        RunResult r = box().run_script(
            "click #202\nclick #201\ntype secret\nkey Tab\ntype secret\nkey Enter\nclick #1\n");
        ASSERT_EQ(r.status, 0) << r.describe();
        ASSERT_NE(box().control_ini().find("PWProtected=1"), std::string::npos);
    }
};

TEST_F(SdlProtectedSaver, AsksForThePasswordInASystemModalPromptWithTheFocus) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    xdotool({"key", "x"});
    const unsigned long prompt = x().wait_for_window(kPrompt);
    ASSERT_NE(prompt, 0u) << output();
    EXPECT_EQ(x().transient_for(prompt), saver_window_);
    EXPECT_TRUE(x().wait_for_focus(prompt));
    EXPECT_TRUE(saver->running());
    xdotool({"type", "SeCrEt"});
    xdotool({"key", "Return"});
    EXPECT_EQ(finish(*saver), 0) << output();
}

// While the system-modal prompt is up, no other window becomes active: when another program
// takes the focus, the prompt asks for it back, and the password typed then reaches it.
TEST_F(SdlProtectedSaver, ThePromptTakesTheFocusBackFromAnotherProgram) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    xdotool({"key", "x"});
    const unsigned long prompt = x().wait_for_window(kPrompt);
    ASSERT_NE(prompt, 0u) << output();
    ASSERT_TRUE(x().wait_for_focus(prompt));
    x().take_focus();
    EXPECT_TRUE(x().wait_for_focus(prompt)) << "the focus stays with the other program";
    xdotool({"type", "secret"});
    xdotool({"key", "Return"});
    EXPECT_EQ(finish(*saver), 0) << output();
}

// The mouse that woke the saver finds the pointer shown again over the prompt, which the saver
// had hidden.
TEST_F(SdlProtectedSaver, ThePointerShowsAgainOverThePrompt) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    EXPECT_FALSE(x().pointer_visible());
    click_at(500, 500);
    const unsigned long prompt = x().wait_for_window(kPrompt);
    ASSERT_NE(prompt, 0u) << output();
    const std::vector<int> at = x().placement(prompt);
    ASSERT_EQ(at.size(), 4u);
    xdotool({"mousemove", std::to_string(at[0] + 20), std::to_string(at[1] + 40)});
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (!x().pointer_visible() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(20));
    EXPECT_TRUE(x().pointer_visible()) << "the pointer stays hidden over the prompt";
    xdotool({"type", "secret"});
    xdotool({"key", "Return"});
    EXPECT_EQ(finish(*saver), 0) << output();
}

TEST_F(SdlProtectedSaver, ACancelledPromptLeavesTheSaverRunning) {
    auto saver = start_saver();
    ASSERT_NE(saver_window_, 0u);
    click_at(500, 500);
    const unsigned long prompt = x().wait_for_window(kPrompt);
    ASSERT_NE(prompt, 0u) << output();
    ASSERT_TRUE(x().wait_for_focus(prompt));
    xdotool({"key", "Escape"});
    EXPECT_TRUE(x().wait_for_no_window(kPrompt)) << output();
    EXPECT_TRUE(still_running_after_a_while(*saver));
    // The saver has the focus again, so that the next key asks once more.
    EXPECT_TRUE(x().wait_for_focus(saver_window_));
    xdotool({"key", "y"});
    EXPECT_NE(x().wait_for_window(kPrompt), 0u) << output();
    saver->send(SIGTERM);
    EXPECT_EQ(finish(*saver), 128 + SIGTERM);
}

}  // namespace
}  // namespace tav::testing
