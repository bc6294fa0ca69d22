// The setup dialog and the change-password dialog on a real X screen: desktop windows named by
// their captions, what the screen shows, mouse and keyboard, and the desktop's close control.
#include "x11/x11_fixture.h"

namespace tav::testing {
namespace {

class SdlSetup : public RealScreenTest {
protected:
    void SetUp() override {
        RealScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dump_ = headless_dump({}, &headless_picture_);
    }

    std::unique_ptr<Process> start_setup() {
        auto setup = start({});
        window_ = x().wait_for_window(kSetup);
        EXPECT_NE(window_, 0u) << "no setup window\n" << output();
        EXPECT_TRUE(x().wait_for_focus(window_)) << "the dialog should take the focus";
        return setup;
    }

    void click_control(int id) {
        const Point p = center(dump_, kSetup, id);
        click_at(p.x, p.y);
    }

    Json dump_;
    Image headless_picture_;
    unsigned long window_ = 0;
};

// The desktop window shows exactly what the headless display draws for the same dialog.
TEST_F(SdlSetup, ShowsTheDialogAsTheHeadlessDisplayDrawsIt) {
    auto setup = start_setup();
    ASSERT_NE(window_, 0u);
    const Json* window = find_window(dump_, kSetup);
    ASSERT_TRUE(window);
    const std::vector<int> r = (*window)["rect"].integers();
    ASSERT_EQ(r.size(), 4u);
    const auto differences = [&](const Image& shot) {
        int n = 0;
        for (int y = r[1]; y < r[3]; ++y)
            for (int x_pos = r[0]; x_pos < r[2]; ++x_pos)
                n += shot.at(x_pos, y) != headless_picture_.at(x_pos, y);
        return n;
    };
    // Painting follows the window's appearance: the screen is looked at until it shows the
    // dialog or the time is up.
    const std::optional<Image> shot =
        screenshot_when([&](const Image& s) { return differences(s) == 0; });
    ASSERT_TRUE(shot);
    EXPECT_EQ(differences(*shot), 0) << "dialog pixels that differ from the headless picture";
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*setup), 0) << output();
}

TEST_F(SdlSetup, ClicksOnTheCheckBoxAndOkWriteTheSettings) {
    auto setup = start_setup();
    ASSERT_NE(window_, 0u);
    click_control(kIdProtected);
    click_control(kIdOk);
    EXPECT_EQ(finish(*setup), 0) << output();
    const std::string ini = box().control_ini();
    EXPECT_NE(ini.find("PWProtected=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Speed=100"), std::string::npos) << ini;
}

TEST_F(SdlSetup, EnterIsOk) {
    auto setup = start_setup();
    ASSERT_NE(window_, 0u);
    xdotool({"key", "Return"});
    EXPECT_EQ(finish(*setup), 0) << output();
    EXPECT_NE(box().control_ini().find("PWProtected=0"), std::string::npos) << box().control_ini();
}

TEST_F(SdlSetup, TheDesktopsCloseControlIsCancel) {
    auto setup = start_setup();
    ASSERT_NE(window_, 0u);
    click_control(kIdProtected);
    x().close_window(window_);
    EXPECT_EQ(finish(*setup), 0) << output();
    EXPECT_EQ(box().control_ini().find("PWProtected"), std::string::npos) << box().control_ini();
}

// The change-password dialog is a window of its own, owned by the setup dialog, with the
// keyboard; the setup dialog takes no clicks while it is up.
TEST_F(SdlSetup, ChangePasswordIsAnOwnedModalWindowWithTheKeyboard) {
    auto setup = start_setup();
    ASSERT_NE(window_, 0u);
    click_control(kIdProtected);
    click_control(kIdSetPassword);
    const unsigned long change = x().wait_for_window(kChangePassword);
    ASSERT_NE(change, 0u) << output();
    EXPECT_EQ(x().transient_for(change), window_);
    EXPECT_TRUE(x().wait_for_focus(change));
    // The setup dialog's close control does nothing while the modal dialog is up.
    x().close_window(window_);
    xdotool({"type", "hidden"});
    xdotool({"key", "Tab"});
    xdotool({"type", "hidden"});
    xdotool({"key", "Return"});
    EXPECT_TRUE(x().wait_for_no_window(kChangePassword)) << output();
    EXPECT_NE(box().control_ini().find("Password="), std::string::npos) << box().control_ini();
    EXPECT_TRUE(setup->running());
    xdotool({"key", "alt+o"});  // the focus is back on Set Password
    EXPECT_EQ(finish(*setup), 0) << output();
    EXPECT_NE(box().control_ini().find("PWProtected=1"), std::string::npos) << box().control_ini();
}

}  // namespace
}  // namespace tav::testing
