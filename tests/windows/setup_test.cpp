// The setup dialog under Wine, driven with real keyboard and mouse input: it stores its settings
// in the user's folder, never in the Windows directory; it sets the password; and a profile too
// large to be read is left alone, the saver running on the defaults.
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <thread>

#include "windows/wine_session.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;

// The speed bar of the setup dialog. Its place follows from the dialog's window: the template
// is 163 by 88 dialog units, and the bar stands at (10, 30) and measures 85 by 9 of them. Wine
// draws the frame and the caption of an unmanaged window itself; they take 3 pixels on each
// side and 19 more at the top. The arrows and the thumb are as wide as the bar is high.
constexpr int kFrame = 3;
constexpr int kCaption = 19;
constexpr int kMinSpeed = 10;
constexpr int kMaxSpeed = 200;

struct SpeedBar {
    int left = 0, middle = 0, width = 0, height = 0;

    // The x of the thumb's centre at that speed.
    int thumb_centre(int speed) const {
        return static_cast<int>(left + height +
                                double(speed - kMinSpeed) / (kMaxSpeed - kMinSpeed) *
                                    (width - 3 * height) +
                                height / 2.0);
    }
};

class Setup : public WineTest {
protected:
    // Shows the setup dialog and waits for it to take the focus; 0 when it did not.
    unsigned long start_setup(const std::string& name) {
        start_saver(name, {"/c"});
        const unsigned long id = x().wait_for_window(kSetupTitle, kWindowLimit);
        if (id != 0 && !has_focus(id, kSetupTitle))
            ADD_FAILURE() << "the setup dialog takes no focus";
        return id;
    }

    std::optional<SpeedBar> measure_speed_bar(unsigned long dialog) {
        const std::vector<int> at = x().placement(dialog);
        if (at.size() != 4) return std::nullopt;
        const double client_width = at[2] - at[0] - 2 * kFrame;
        const double client_height = at[3] - at[1] - 2 * kFrame - kCaption;
        SpeedBar bar;
        bar.left = static_cast<int>(at[0] + kFrame + 10 * client_width / 163);
        bar.middle = static_cast<int>(at[1] + kFrame + kCaption + 34.5 * client_height / 88);
        bar.width = static_cast<int>(85 * client_width / 163);
        bar.height = static_cast<int>(9 * client_height / 88);
        return bar;
    }

    bool no_profile_in_windows_directory() {
        for (const auto& entry : fs::directory_iterator(prefix() / "drive_c" / "windows")) {
            std::string name = entry.path().filename().string();
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "control.ini") return false;
        }
        return true;
    }
};

TEST_F(Setup, OkWritesTheSettingsToTheUsersProfile) {
    const unsigned long dialog = start_setup("setup");
    ASSERT_NE(dialog, 0u) << "/c shows no setup dialog";
    const std::optional<SpeedBar> bar = measure_speed_bar(dialog);
    ASSERT_TRUE(bar) << "the speed bar cannot be found";
    // A click between the thumb and the right arrow: the speed goes up by one page. Clicks and
    // keys reach the dialog in the order they are sent: no wait between them.
    xdotool({"mousemove", std::to_string(bar->left + bar->width * 3 / 4),
             std::to_string(bar->middle), "click", "1"});
    keys({"Return"});
    EXPECT_EQ(wait_exit("setup"), 0) << "OK in the setup dialog";
    EXPECT_EQ(profile_value("PWProtected"), "0");
    EXPECT_EQ(profile_value("Speed"), "110") << "one page up from the default";
    EXPECT_TRUE(no_profile_in_windows_directory())
        << "CONTROL.INI written to the Windows directory";
}

TEST_F(Setup, SetPasswordStoresItEncodedAndTheThumbDraggedToTheEndTheHighestSpeed) {
    write_profile("[Screen Saver.Tavelo]\r\nSpeed=110\r\nPWProtected=0\r\n");
    const unsigned long dialog = start_setup("password_setup");
    ASSERT_NE(dialog, 0u) << "/c shows no setup dialog";
    const std::optional<SpeedBar> bar = measure_speed_bar(dialog);
    ASSERT_TRUE(bar) << "the speed bar cannot be found";
    // Drags the thumb from where the speed puts it onto the right arrow, a step at a time.
    const std::string middle = std::to_string(bar->middle);
    const std::vector<std::vector<std::string>> drag = {
        {"mousemove", std::to_string(bar->thumb_centre(110)), middle},
        {"mousedown", "1"},
        {"mousemove", std::to_string(bar->left + bar->width / 2), middle},
        {"mousemove", std::to_string(bar->left + bar->width - bar->height / 2), middle},
        {"mouseup", "1"}};
    for (const auto& step : drag) {
        xdotool(step);
        std::this_thread::sleep_for(milliseconds(200));
    }
    keys({"alt+p", "alt+s"});
    EXPECT_NE(show_and_settle(kChangeTitle), 0u) << "Set Password opens no change-password dialog";
    type_text(kPassword);
    keys({"Tab"});
    type_text(kPassword);
    keys({"Return"});
    EXPECT_TRUE(x().wait_for_no_window(kChangeTitle, kExitLimit))
        << "OK leaves the change-password dialog";
    EXPECT_EQ(profile_value("Password"), kPasswordStored) << "the password is not stored encoded";
    EXPECT_TRUE(has_focus(dialog, kSetupTitle)) << "the setup dialog has not the focus again";
    keys({"alt+o"});
    EXPECT_EQ(wait_exit("password_setup"), 0) << "OK after setting the password";
    EXPECT_EQ(profile_value("PWProtected"), "1");
    EXPECT_EQ(profile_value("Speed"), "200");
}

// A profile over 128 MB, as a sparse file of 1 GB makes one cheaply: a protected saver's
// settings at its start, then nothing. The system's profile functions would read it whole.
class HugeProfile : public Setup {
protected:
    static constexpr std::uintmax_t kSize = std::uintmax_t{1} << 30;

    void SetUp() override {
        Setup::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        write_profile(protected_profile());
        fs::resize_file(user_profile(), kSize);
    }

    // The file as it was made: its size, its first line, and no block written beyond the few
    // at its start.
    void expect_untouched() {
        EXPECT_EQ(fs::file_size(user_profile()), kSize);
        std::ifstream in(user_profile(), std::ios::binary);
        std::string first(protected_profile().size(), '\0');
        in.read(first.data(), static_cast<std::streamsize>(first.size()));
        EXPECT_EQ(first, protected_profile());
        struct stat status {};
        ASSERT_EQ(stat(user_profile().c_str(), &status), 0);
        EXPECT_LT(status.st_blocks * 512, 1 << 20) << "the huge profile was written";
    }
};

TEST_F(HugeProfile, SaverRunsOnTheDefaultsWithoutAPrompt) {
    start_saver("huge_saver", {"/s"});
    EXPECT_NE(show_and_settle(kSaverTitle), 0u) << "the saver shows no window";
    keys({"a"});
    EXPECT_EQ(wait_exit("huge_saver"), 0) << "a key, without a password: the defaults";
    EXPECT_TRUE(x().wait_for_no_window(kPromptTitle, milliseconds(0)));
    expect_untouched();
}

TEST_F(HugeProfile, SetupSaysItsSettingsCannotBeSaved) {
    ASSERT_NE(start_setup("huge_setup"), 0u) << "/c shows no setup dialog";
    keys({"Return"});
    EXPECT_NE(show_and_settle(kNotSavedTitle), 0u) << "OK does not say that nothing was saved";
    keys({"Return"});
    EXPECT_TRUE(x().wait_for_no_window(kNotSavedTitle, kExitLimit));
    keys({"Escape"});
    EXPECT_EQ(wait_exit("huge_setup"), 0) << "Cancel after the message";
    expect_untouched();
}

}  // namespace
}  // namespace tav::testing
