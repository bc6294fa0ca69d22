// The fixture of the real-screen tests of our windows on a desktop, with a window manager
// (openbox, which moves windows on request) or without one: the setup dialog started on the
// screen beside its headless picture, its caption dragged, its controls clicked.
#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/skip.h"
#include "x11/x11_fixture.h"

namespace tav::testing {

// Where the caption is pressed: well right of the system-menu box, inside the caption bar.
inline constexpr int kGrabX = 120;
inline constexpr int kGrabY = 10;

class Desktop : public RealScreenTest {
protected:
    // Starts the window manager, when the test has one, and waits until it runs.
    void start_manager(bool with_manager) {
        if (!with_manager) return;
        if (!x11_tool_present("openbox")) {
            TAVELO_CANNOT_RUN(
                "this test needs openbox (Debian package openbox; scripts/setup.sh "
                "installs it)");
        }
        manager_ = std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"},
                                             std::vector<std::string>{"DISPLAY=" + x().display()},
                                             box().dir().file("openbox.log"));
        ASSERT_TRUE(x().wait_for_window_manager()) << box().dir().read("openbox.log");
    }

    // The setup dialog, its headless picture, and where the headless display drew it.
    void start_setup() {
        dump_ = headless_dump({}, &headless_);
        const Json* w = find_window(dump_, kSetup);
        ASSERT_TRUE(w);
        headless_rect_ = (*w)["rect"].integers();
        ASSERT_EQ(headless_rect_.size(), 4u);
        program_ = start({});
        setup_ = x().wait_for_window(kSetup);
        ASSERT_NE(setup_, 0u) << "no setup window\n" << output();
        ASSERT_TRUE(x().wait_for_focus(setup_)) << "the dialog should take the focus";
    }

    // A point of the setup dialog as the headless display has it, on the desktop window now.
    Point on_setup(Point headless_point) {
        const std::vector<int> at = x().placement(setup_);
        if (at.size() != 4) return headless_point;
        return {headless_point.x - headless_rect_[0] + at[0],
                headless_point.y - headless_rect_[1] + at[1]};
    }

    void click_control(int id) {
        const Point p = on_setup(center(dump_, kSetup, id));
        click_at(p.x, p.y);
    }

    // The pixels of the setup dialog at the desktop window's place that differ from the
    // headless picture of it.
    int differences_from_headless(const Image& shot) {
        const std::vector<int> at = x().placement(setup_);
        if (at.size() != 4) return -1;
        return differences(shot, {at[0], at[1]}, headless_, headless_rect_);
    }

    // The pixels of `rect` (left, top, right, bottom) in a headless picture that differ in
    // `shown`, which has them from `at` on; -1 when it does not hold them all.
    static int differences(const Image& shown, Point at, const Image& headless,
                           const std::vector<int>& rect) {
        if (rect.size() != 4 || at.x < 0 || at.y < 0 || at.x + rect[2] - rect[0] > shown.width ||
            at.y + rect[3] - rect[1] > shown.height) {
            return -1;
        }
        int n = 0;
        for (int y = rect[1]; y < rect[3]; ++y)
            for (int x_pos = rect[0]; x_pos < rect[2]; ++x_pos)
                n += shown.at(x_pos - rect[0] + at.x, y - rect[1] + at.y) != headless.at(x_pos, y);
        return n;
    }

    // Presses the caption, moves the pointer by (dx, dy) in steps (and, with `back`, back to
    // where it began), and lets go.
    void drag_caption(int dx, int dy, bool back = false) {
        const std::vector<int> at = x().placement(setup_);
        ASSERT_EQ(at.size(), 4u);
        xdotool({"mousemove", std::to_string(at[0] + kGrabX), std::to_string(at[1] + kGrabY),
                 "mousedown", "1"});
        constexpr int kSteps = 5;
        for (int i = 1; i <= (back ? 2 * kSteps : kSteps); ++i) {
            const int part = i <= kSteps ? i : 2 * kSteps - i;
            xdotool({"mousemove", std::to_string(at[0] + kGrabX + dx * part / kSteps),
                     std::to_string(at[1] + kGrabY + dy * part / kSteps)});
        }
        xdotool({"mouseup", "1"});
    }

    bool wait_for_placement(unsigned long window, int left, int top) {
        const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
        do {
            const std::vector<int> at = x().placement(window);
            if (at.size() == 4 && at[0] == left && at[1] == top) return true;
            std::this_thread::sleep_for(milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // Where the headless display puts the change-password dialog, from the setup dialog's
    // top left corner (a run of its own, before the program starts: one runs at a time).
    Point change_password_offset() {
        RunOptions options;
        options.script =
            "click #202\nclick #201\nwait 200\ndump owned.json\nkey Escape\nkey Escape\n";
        options.options = {"--screen=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)};
        RunResult r = box().run(options);
        const Json dump = r.json("owned.json");
        const Json* setup = find_window(dump, kSetup);
        const Json* change = find_window(dump, kChangePassword);
        EXPECT_TRUE(setup && change) << r.describe();
        if (!setup || !change) return {};
        const std::vector<int> s = (*setup)["rect"].integers();
        const std::vector<int> c = (*change)["rect"].integers();
        return {c[0] - s[0], c[1] - s[1]};
    }

    static bool x11_tool_present(const std::string& tool) {
        return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
    }

    std::unique_ptr<Process> manager_;
    std::unique_ptr<Process> program_;
    Json dump_;
    Image headless_;
    std::vector<int> headless_rect_;
    unsigned long setup_ = 0;
};

}  // namespace tav::testing
