// The saver under a Wayland compositor through XWayland (DISPLAY set, WAYLAND_DISPLAY not):
// it covers the output with white shapes on black, and it measures movements from where the
// pointer really is, which X learns only when the pointer first comes over the saver's window.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "support/skip.h"
#include "support/tavelo_run.h"
#include "wayland/wayland_session.h"

namespace tav::testing {
namespace {

constexpr char kSaver[] = "Screen Saver.Tavelo";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class XWaylandSaver : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (!wayland_tools_present(&missing)) {
            TAVELO_CANNOT_RUN("these tests need " << missing << " (Debian packages sway, grim, "
                                                     "wtype, xwayland; scripts/setup.sh installs them)");
        }
        compositor_ = std::make_unique<Compositor>(box_.dir().path(), outputs_);
        ASSERT_TRUE(compositor_->ok()) << compositor_->error();
    }

    Compositor& wl() { return *compositor_; }

    // Starts the saver through XWayland, with the pointer at (x, y), and waits until its window
    // is in the compositor's tree and the first polygon shows.
    std::unique_ptr<Process> start_saver(int x, int y) {
        EXPECT_TRUE(wl().pointer_to(x, y));
        std::filesystem::create_directories(box_.windows_dir());
        std::filesystem::create_directories(box_.runtime_dir());
        wl().give(box_.windows_dir());
        wl().give(box_.runtime_dir());
        std::vector<std::string> env = wl().client_environment(false);
        env.push_back("TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string());
        env.push_back("TAVELO_WINDOWS_DIR");
        auto saver = wl().start({tavelo_binary(), "--display=sdl",
                                 "--windows-dir=" + box_.windows_dir().string(),
                                 "--trace=" + (box_.runtime_dir() / "trace.txt").string(), "/s"},
                                env, box_.dir().file("saver.log"));
        rect_ = wl().wait_for_window(kSaver);
        EXPECT_EQ(rect_.size(), 4u) << "no saver window\n" << output();
        EXPECT_TRUE(shot_when(&drawn)) << "no polygon on the output\n" << output();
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
        const std::optional<int> status = saver.wait(timeout);
        if (!status) {
            ADD_FAILURE() << "the saver still runs after " << timeout.count() << " ms\n" << output();
            saver.kill_now();
        }
        return status;
    }

    std::string output() const { return "--- output:\n" + box_.dir().read("saver.log"); }

    std::vector<Output> outputs_ = {{kWidth, kHeight}};  // set before SetUp
    Sandbox box_;
    std::unique_ptr<Compositor> compositor_;
    std::vector<int> rect_;
};

TEST_F(XWaylandSaver, CoversTheOutputWithWhiteShapesOnBlackAndEndsOnAKey) {
    auto saver = start_saver(900, 700);
    EXPECT_EQ(rect_, (std::vector<int>{0, 0, kWidth, kHeight}));
    const std::optional<Image> shot =
        shot_when([](const Image& s) { return s.share(kWhitePixel) > 0.05; });
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, kWidth);
    EXPECT_TRUE(shot->only_black_and_white());
    ASSERT_TRUE(wl().key("a"));
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Started with the pointer in each corner's neighbourhood and in the middle, the saver runs on
// untouched, a move of 5 pixels never ends it, and one of 60 does.
TEST_F(XWaylandSaver, MeasuresMovementFromWhereThePointerReallyIs) {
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

// Sway's idle runner starts the saver after the time without input, and a key ends it.
TEST_F(XWaylandSaver, SwayidleStartsItAndAKeyEndsIt) {
    if (!tool_on_path("swayidle")) TAVELO_CANNOT_RUN("this test needs swayidle (Debian package swayidle)");
    ASSERT_TRUE(wl().pointer_to(900, 700));
    std::filesystem::create_directories(box_.windows_dir());
    std::filesystem::create_directories(box_.runtime_dir());
    wl().give(box_.windows_dir());
    wl().give(box_.runtime_dir());
    const std::string line = std::string("exec env -u WAYLAND_DISPLAY ") + tavelo_binary() +
                             " --display=sdl /s";
    auto idle = wl().start({"swayidle", "-w", "timeout", "2", line},
                           {"TAVELO_WINDOWS_DIR=" + box_.windows_dir().string(),
                            "TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string()},
                           box_.dir().file("saver.log"));
    EXPECT_EQ(wl().wait_for_window(kSaver), (std::vector<int>{0, 0, kWidth, kHeight})) << output();
    ASSERT_TRUE(shot_when(&drawn)) << output();
    ASSERT_TRUE(wl().key("a"));
    const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
    while (!wl().window_rect(kSaver).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(50));
    EXPECT_TRUE(wl().window_rect(kSaver).empty()) << "the key did not end the saver\n" << output();
    idle->send(SIGTERM);
    EXPECT_TRUE(idle->wait(milliseconds(5000)));
}

}  // namespace
}  // namespace tav::testing
