// The saver on an X display of two monitors joined by Xinerama (Xephyr, 800x600 and 640x480
// side by side, in an Xvfb screen of its own), where RandR knows one output and SDL sees one
// display: the saver covers the first monitor and a black window of ours the second, above
// whatever was there. Xephyr's pointer follows the pointer of the server it runs in; it follows
// it over its first monitor only, so the movement that ends the saver is made there.

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "support/skip.h"
#include "support/tavelo_run.h"
#include "x11/x11_session.h"
#include "x11/xwd_image.h"

// Last, as its macros (Bool, None, Status) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;

class XineramaMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (!x11_tools_present(&missing) || !tool_on_path("Xephyr")) {
            TAVELO_CANNOT_RUN("these tests need "
                              << (missing.empty() ? "Xephyr" : missing)
                              << " (Debian packages xvfb, xdotool, x11-apps, "
                                 "xserver-xephyr; scripts/setup.sh installs them)");
        }
        host_ = std::make_unique<XServer>(1600, 800, box_.dir().path());
        ASSERT_TRUE(host_->ok()) << host_->error();
        xephyr_ = std::make_unique<XServer>(
            *host_,
            std::vector<std::string>{"-screen", "800x600", "-screen", "640x480", "+xinerama"},
            box_.dir().path());
        ASSERT_TRUE(xephyr_->ok()) << xephyr_->error();
        display_ = xephyr_->display();
        // Xephyr shows each monitor in a window of the outer server, both at its top left
        // corner at first: the second goes beside the first, as the monitors stand.
        const std::string windows = host_->run({"xdotool", "search", "--name", "Xephyr on"});
        std::istringstream ids(windows);
        for (unsigned long id = 0; ids >> id;) {
            if (host_->run({"xdotool", "getwindowname", std::to_string(id)}).find(".1 ") !=
                std::string::npos) {
                host_->run({"xdotool", "windowmove", std::to_string(id), "800", "0"});
            }
        }
    }

    void TearDown() override {
        if (xlib_) XCloseDisplay(xlib_);
    }

    // A window of another program over the second monitor, in a colour of its own.
    void cover_second_monitor_with_a_window() {
        xlib_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(xlib_, nullptr);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0xFF0000;
        const Window w =
            XCreateWindow(xlib_, DefaultRootWindow(xlib_), 800, 0, 640, 480, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapWindow(xlib_, w);
        XSync(xlib_, False);
    }

    std::optional<Image> screenshot() const {
        const std::filesystem::path out = box_.dir().file("shot.xwd");
        Process xwd({"xwd", "-root", "-silent"}, {"DISPLAY=" + display_}, out);
        if (xwd.wait(milliseconds(10000)) != 0) return std::nullopt;
        Image shot;
        std::string error;
        if (!parse_xwd(read_file(out), &shot, &error)) return std::nullopt;
        return shot;
    }

    // True when every pixel of the second monitor is black, and the first shows the saver's
    // white shapes.
    static bool both_covered(const Image& shot) {
        if (shot.width != 1440 || shot.height != 600) return false;
        long white_on_first = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 1440; ++x) {
                if (x >= 800 && y < 480 && shot.at(x, y) != kBlackPixel) return false;
                if (x < 800) white_on_first += shot.at(x, y) == kWhitePixel;
            }
        }
        return white_on_first > 0;
    }

    Sandbox box_;
    std::unique_ptr<XServer> host_;
    std::unique_ptr<XServer> xephyr_;
    std::string display_;
    Display* xlib_ = nullptr;
};

TEST_F(XineramaMonitors, TheSaverCoversBothAndAMoveEndsIt) {
    cover_second_monitor_with_a_window();
    host_->run({"xdotool", "mousemove", "300", "200"});
    Process saver(
        {tavelo_binary(), "--display=sdl", "--windows-dir=" + box_.windows_dir().string(), "/s"},
        {"DISPLAY=" + display_, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
         "TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string(), "TAVELO_WINDOWS_DIR"},
        box_.dir().file("saver.log"));
    std::optional<Image> shot;
    const auto deadline = Clock::now() + kWindowTimeout;
    do {
        shot = screenshot();
        if (shot && both_covered(*shot)) break;
        std::this_thread::sleep_for(milliseconds(50));
    } while (Clock::now() < deadline);
    ASSERT_TRUE(shot && both_covered(*shot)) << box_.dir().read("saver.log");
    EXPECT_FALSE(saver.wait(milliseconds(1000))) << "ended untouched\n"
                                                 << box_.dir().read("saver.log");
    host_->run({"xdotool", "mousemove", "340", "200"});
    EXPECT_EQ(saver.wait(kWindowTimeout), 0) << box_.dir().read("saver.log");
}

}  // namespace
}  // namespace tav::testing
