// Our windows on a desktop with a window manager (openbox, which moves windows on request) and
// without one: the module's frame and caption are the only ones, a drag of the caption moves
// the window and the module's window goes with it, and an owned dialog stays above its owner.
#include "x11/x11_fixture.h"

#include "support/skip.h"

#include <thread>

namespace tav::testing {
namespace {

// Where the caption is pressed: well right of the system-menu box, inside the caption bar.
constexpr int kGrabX = 120;
constexpr int kGrabY = 10;

class Desktop : public RealScreenTest {
protected:
    // Starts the window manager, when the test has one, and waits until it runs.
    void start_manager(bool with_manager) {
        if (!with_manager) return;
        if (!x11_tool_present("openbox")) {
            TAVELO_CANNOT_RUN("this test needs openbox (Debian package openbox; scripts/setup.sh "
                              "installs it)");
        }
        manager_ = std::make_unique<Process>(
            std::vector<std::string>{"openbox", "--sm-disable"},
            std::vector<std::string>{"DISPLAY=" + x().display()}, box().dir().file("openbox.log"));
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
        int n = 0;
        for (int y = headless_rect_[1]; y < headless_rect_[3]; ++y)
            for (int x_pos = headless_rect_[0]; x_pos < headless_rect_[2]; ++x_pos)
                n += shot.at(x_pos - headless_rect_[0] + at[0], y - headless_rect_[1] + at[1]) !=
                     headless_.at(x_pos, y);
        return n;
    }

    // Presses the caption, moves the pointer by (dx, dy) in steps, and lets go.
    void drag_caption(int dx, int dy) {
        const std::vector<int> at = x().placement(setup_);
        ASSERT_EQ(at.size(), 4u);
        xdotool({"mousemove", std::to_string(at[0] + kGrabX), std::to_string(at[1] + kGrabY),
                 "mousedown", "1"});
        constexpr int kSteps = 5;
        for (int i = 1; i <= kSteps; ++i) {
            xdotool({"mousemove", std::to_string(at[0] + kGrabX + dx * i / kSteps),
                     std::to_string(at[1] + kGrabY + dy * i / kSteps)});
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
        options.script = "click #202\nclick #201\nwait 200\ndump owned.json\nkey Escape\nkey Escape\n";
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

class WithManager : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        start_manager(true);
        if (IsSkipped() || HasFatalFailure()) return;
        start_setup();
    }
};

// The manager draws no frame: the desktop window is the module's window, whose own caption and
// border are its top rows.
TEST_F(WithManager, TheSetupDialogHasNoFrameButItsOwn) {
    EXPECT_EQ(x().frame_extents(setup_), (std::vector<long>{0, 0, 0, 0}));
    const std::vector<int> at = x().placement(setup_);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[2] - at[0], headless_rect_[2] - headless_rect_[0]);
    EXPECT_EQ(at[3] - at[1], headless_rect_[3] - headless_rect_[1]);
    const auto shot = screenshot_when([&](const Image& s) { return differences_from_headless(s) == 0; });
    ASSERT_TRUE(shot);
    EXPECT_EQ(differences_from_headless(*shot), 0) << "pixels that differ from the headless picture";
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// The change-password dialog stays above the setup dialog that owns it; a click on the setup
// dialog, which it has disabled, rings the bell and leaves the keyboard with the dialog.
TEST_F(WithManager, AnOwnedDialogStaysAboveAndAClickOnItsOwnerBeeps) {
    click_control(kIdProtected);
    click_control(kIdSetPassword);
    const unsigned long change = x().wait_for_window(kChangePassword);
    ASSERT_NE(change, 0u) << output();
    EXPECT_EQ(x().transient_for(change), setup_);
    EXPECT_TRUE(x().stacked_above(change, setup_));
    x().listen_for_bell();
    // The setup dialog's left edge, which the change-password dialog leaves uncovered.
    const std::vector<int> at = x().placement(setup_);
    ASSERT_EQ(at.size(), 4u);
    click_at(at[0] + 6, (at[1] + at[3]) / 2);
    EXPECT_TRUE(x().wait_for_bell()) << "no beep\n" << output();
    EXPECT_TRUE(x().stacked_above(change, setup_));
    EXPECT_TRUE(x().wait_for_focus(change));
    xdotool({"key", "Escape"});
    EXPECT_TRUE(x().wait_for_no_window(kChangePassword)) << output();
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// With a manager that moves windows (openbox) it drags the window; without one, the
// platform's own drag moves the module's window and the desktop window goes with it.
class Drag : public Desktop, public ::testing::WithParamInterface<bool> {};

TEST_P(Drag, ACaptionDragMovesTheWindowAndTheModulesWindowGoesWithIt) {
    start_manager(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    const Point offset = change_password_offset();
    start_setup();
    if (HasFatalFailure()) return;
    const std::vector<int> before = x().placement(setup_);
    ASSERT_EQ(before.size(), 4u);
    constexpr int kDx = 200;
    constexpr int kDy = 150;
    drag_caption(kDx, kDy);
    ASSERT_TRUE(wait_for_placement(setup_, before[0] + kDx, before[1] + kDy)) << output();
    const auto shot = screenshot_when([&](const Image& s) { return differences_from_headless(s) == 0; });
    ASSERT_TRUE(shot);
    EXPECT_EQ(differences_from_headless(*shot), 0) << "the dialog is not drawn whole where it went";
    // The dialog that the setup dialog opens now stands where the module's window is: at the
    // new place.
    click_control(kIdProtected);
    click_control(kIdSetPassword);
    const unsigned long change = x().wait_for_window(kChangePassword);
    ASSERT_NE(change, 0u) << output();
    EXPECT_TRUE(wait_for_placement(change, before[0] + kDx + offset.x, before[1] + kDy + offset.y))
        << "the change-password dialog is not where the moved setup dialog places it";
    xdotool({"key", "Escape"});
    EXPECT_TRUE(x().wait_for_no_window(kChangePassword)) << output();
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

INSTANTIATE_TEST_SUITE_P(Desktops, Drag, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithOpenbox" : "WithoutManager";
                         });

}  // namespace
}  // namespace tav::testing
