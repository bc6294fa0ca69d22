// The saver under GNOME's own shell, each test on both paths: through XWayland (the SDL display,
// DISPLAY set and WAYLAND_DISPLAY not) and on the Wayland display itself, where the shell offers
// no layer shell and the saver's screen is a full-screen window of the desktop. The shell first
// maps the XWayland window below its top bar and only then gives it the full-screen state, and
// neither path is told where the pointer stands as the saver appears: the saver must cover the
// whole monitor, the bar too, and measure movements from where the pointer really is, whatever
// the window's first place was.
#include <gtest/gtest.h>

#include <thread>

#include "gnome/gnome_session.h"
#include "support/skip.h"
#include "support/tavelo_run.h"

namespace tav::testing {
namespace {

constexpr char kSaver[] = "Screen Saver.Tavelo";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTopBar = 32;  // the height of the shell's bar at the top of the monitor

struct Path {
    const char* name;
    const char* display;  // the --display option
    bool wayland;         // the run sees the shell's WAYLAND_DISPLAY
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.name; }

// The shell's picture of the monitor shows the saver's white shapes on black over all of it,
// top bar included, and nothing else.
bool covers_all(const Image& shot) {
    const long bar = shot.count(kBlackPixel, 0, kTopBar) + shot.count(kWhitePixel, 0, kTopBar);
    return shot.width == kWidth && bar == static_cast<long>(kWidth) * kTopBar &&
           shot.only_black_and_white() && shot.share(kWhitePixel) > 0.05;
}

class GnomeSaver : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        std::string missing;
        if (!gnome_tools_present(&missing)) {
            TAVELO_CANNOT_RUN("these tests need " << missing
                                                  << " (Debian packages gnome-shell, "
                                                     "gnome-screenshot, x11-utils; "
                                                     "scripts/setup.sh installs them)");
        }
        shell_ = std::make_unique<GnomeShell>(box_.dir().path(), kWidth, kHeight);
        ASSERT_TRUE(shell_->ok()) << shell_->error();
    }

    GnomeShell& shell() { return *shell_; }

    // Starts the saver and waits until it covers the monitor: through XWayland, until its
    // window lies at the monitor's top left corner at the monitor's size; natively, where
    // there is no window to ask about, until the shell's picture shows it over all the monitor.
    // With `look`, the picture is checked through XWayland too.
    std::unique_ptr<Process> start_saver(bool look) {
        std::filesystem::create_directories(box_.windows_dir());
        std::filesystem::create_directories(box_.runtime_dir());
        shell().give(box_.windows_dir());
        shell().give(box_.runtime_dir());
        std::vector<std::string> env = {"TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string(),
                                        "TAVELO_WINDOWS_DIR"};
        if (GetParam().wayland) env.push_back("WAYLAND_DISPLAY=" + shell().wayland_display());
        auto saver = shell().start({tavelo_binary(), std::string("--display=") + GetParam().display,
                                    "--windows-dir=" + box_.windows_dir().string(),
                                    "--trace=" + (box_.runtime_dir() / "trace.txt").string(), "/s"},
                                   env, box_.dir().file("saver.log"));
        if (!GetParam().wayland) wait_for_window(*saver);
        if (GetParam().wayland || look) wait_for_picture(*saver);
        return saver;
    }

    void wait_for_window(Process& saver) {
        const auto deadline = std::chrono::steady_clock::now() + kShellTimeout;
        std::vector<int> rect;
        do {
            rect = shell().x_window_rect(kSaver);
            if (rect == std::vector<int>{0, 0, kWidth, kHeight}) return;
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline && saver.running());
        ADD_FAILURE() << "the saver's window does not cover the monitor from 0,0: "
                      << ::testing::PrintToString(rect) << "\n"
                      << output();
    }

    void wait_for_picture(Process& saver) {
        const auto deadline = std::chrono::steady_clock::now() + kShellTimeout;
        std::optional<Image> shot;
        std::string error;
        do {
            shot = shell().screenshot(&error);
            if (shot && covers_all(*shot)) return;
        } while (std::chrono::steady_clock::now() < deadline && saver.running());
        ADD_FAILURE() << "the monitor is not all the saver's " << error << "\n" << output();
    }

    std::optional<int> finish(Process& saver) {
        return finish_or_kill(saver, kShellTimeout, output());
    }

    std::string output() const { return "--- output:\n" + box_.dir().read("saver.log"); }

    Sandbox box_;
    std::unique_ptr<GnomeShell> shell_;
};

// With the pointer left where it stood before the start, somewhere else each time: the saver
// covers the monitor, runs on untouched, ignores 5 pixels and ends with 0 on 60.
TEST_P(GnomeSaver, CoversTheMonitorAndMeasuresMovementFromWhereThePointerIs) {
    struct Start {
        int dx, dy;  // the pointer's move before the start
    };
    bool looked = false;
    for (const Start& before : {Start{400, 300}, Start{-300, -250}, Start{500, 50}}) {
        SCOPED_TRACE(std::to_string(before.dx) + "," + std::to_string(before.dy));
        ASSERT_TRUE(
            shell().input("by " + std::to_string(before.dx) + " " + std::to_string(before.dy)));
        auto saver = start_saver(!looked);
        looked = true;
        EXPECT_FALSE(saver->wait(milliseconds(3000))) << "ended untouched\n" << output();
        ASSERT_TRUE(shell().input("by 5 0"));
        EXPECT_FALSE(saver->wait(milliseconds(700))) << "ended on 5 px\n" << output();
        ASSERT_TRUE(shell().input("by 0 -5"));
        EXPECT_FALSE(saver->wait(milliseconds(700))) << "ended on 5 px\n" << output();
        ASSERT_TRUE(shell().input("by -60 0"));
        EXPECT_EQ(finish(*saver), 0) << output();
    }
}

TEST_P(GnomeSaver, AKeyEndsIt) {
    auto saver = start_saver(false);
    EXPECT_FALSE(saver->wait(milliseconds(1000))) << "ended untouched\n" << output();
    ASSERT_TRUE(shell().input("key 0x61"));  // a
    EXPECT_EQ(finish(*saver), 0) << output();
}

INSTANTIATE_TEST_SUITE_P(Paths, GnomeSaver,
                         ::testing::Values(Path{"XWayland", "sdl", false},
                                           Path{"Native", "wayland", true}),
                         [](const ::testing::TestParamInfo<Path>& p) { return p.param.name; });

}  // namespace
}  // namespace tav::testing
