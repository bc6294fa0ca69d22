// The saver on the full screen under Wine, driven with real keyboard and mouse input: it ends
// after a key, a second start is refused, a preview runs beside it whichever starts first, a
// protected saver asks for the password, and on two monitors it blanks the second one.
#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "windows/wine_session.h"

namespace tav::testing {
namespace {

using Geometry = std::vector<int>;  // left, top, right, bottom

class Saver : public WineTest {};

TEST_F(Saver, PreviewWithoutAWindowEndsAtOnceWith1) {
    start_saver("no_window", {"/p", "1234"});
    EXPECT_EQ(wait_exit("no_window"), 1);
    EXPECT_TRUE(x().wait_for_no_window(kSetupTitle, milliseconds(0)))
        << "/p without a window shows the setup dialog";
}

// The preview holds its window until told to go on ("go"), while the saver starts and ends.
TEST_F(Saver, SaverStartsWhileAPreviewRuns) {
    const std::filesystem::path go = prefix().parent_path() / "go";
    start_program("held_preview", beside_scr("settings-host.exe"),
                  {"preview", windows_path(scr_under_test().scr), windows_path(go)});
    EXPECT_TRUE(wait_holding("held_preview")) << output_of("held_preview");
    start_saver("beside_preview", {"/s"});
    EXPECT_NE(show_and_settle(kSaverTitle), 0u) << "/s does not start while a preview runs";
    keys({"a"});
    EXPECT_EQ(wait_exit("beside_preview"), 0) << "/s beside a preview after a key";
    std::ofstream{go};
    take_host_checks("held_preview");
}

TEST_F(Saver, SaverRunsOnWhileAPreviewStartsAndEnds) {
    start_saver("under_preview", {"/s"});
    show_and_settle(kSaverTitle);
    expect_host_checks("preview_beside_saver", beside_scr("settings-host.exe"),
                       {"preview", windows_path(scr_under_test().scr)});
    EXPECT_TRUE(running("under_preview"));
    keys({"a"});
    EXPECT_EQ(wait_exit("under_preview"), 0) << "/s after a key after the preview";
}

TEST_F(Saver, SaverCoversTheScreenRefusesASecondStartAndEndsAfterAKey) {
    start_saver("saver", {"/s"});
    const unsigned long id = x().wait_for_window(kSaverTitle, kWindowLimit);
    ASSERT_NE(id, 0u) << "/s shows no saver window";
    EXPECT_EQ(x().placement(id), (Geometry{0, 0, 1024, 768}))
        << "the saver window covers the screen";
    EXPECT_TRUE(keeps_running("saver")) << "the saver ends without input";
    for (const char* second : {"/s", "/c"}) {
        start_saver("second", {second});
        EXPECT_EQ(wait_exit("second"), 1) << "a second " << second << " while the saver runs";
    }
    EXPECT_TRUE(running("saver")) << "the saver does not outlive the refused starts";
    keys({"a"});
    EXPECT_EQ(wait_exit("saver"), 0) << "/s after a key";
}

TEST_F(Saver, ProtectedSaverAsksForThePassword) {
    write_profile(protected_profile());
    start_saver("protected", {"/s"});
    ASSERT_NE(show_and_settle(kSaverTitle), 0u) << "the protected saver shows no window";
    keys({"a"});
    EXPECT_NE(show_and_settle(kPromptTitle), 0u) << "a key shows no password prompt";
    keys({"Escape"});
    EXPECT_TRUE(x().wait_for_no_window(kPromptTitle, kExitLimit)) << "Cancel leaves the prompt";
    EXPECT_TRUE(keeps_running("protected")) << "a cancelled prompt ends the saver";
    keys({"a"});
    const unsigned long prompt = show_and_settle(kPromptTitle);
    EXPECT_NE(prompt, 0u) << "the next key shows no prompt";
    type_text("wrong");
    keys({"Return"});
    EXPECT_NE(show_and_settle(kWrongTitle), 0u) << "a wrong password is not refused with a message";
    keys({"Return"});
    EXPECT_TRUE(x().wait_for_no_window(kWrongTitle, kExitLimit))
        << "the message box stays on Return";
    EXPECT_TRUE(running("protected")) << "a wrong password ends the saver";
    EXPECT_TRUE(has_focus(prompt, kPromptTitle)) << "the prompt has not the focus again";
    std::string upper = kPassword;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    type_text(upper);
    keys({"Return"});
    EXPECT_EQ(wait_exit("protected"), 0) << "the password in other letter case";
}

// Two monitors side by side: Xephyr, on the Xvfb screen, shows them through Xinerama. Its RandR
// knows a single output for both, so Wine is told to read the monitors from Xinerama. The saver
// draws on the primary one and blanks the second, where a movement or a click ends it.
struct EndingCase {
    const char* name;
    int x, y;
    bool click;
};

const EndingCase kEndings[] = {
    {"Movement", 1400, 300, false},
    {"Click", 1300, 200, true},
};

class TwoMonitors : public WineTest, public ::testing::WithParamInterface<EndingCase> {
protected:
    void SetUp() override {
        nested_server_ = {"+xinerama", "-screen", "1024x768", "-screen", "640x480"};
        wine_settings_ = {{"UseXRandR", "N"}};
        WineTest::SetUp();
    }

    unsigned long window_at_pointer() {
        const std::string location = x().run({"xdotool", "getmouselocation", "--shell"});
        return std::stoul("0" + line_after(location, "WINDOW="));
    }
};

bool is_black(const std::optional<Image>& shot) {
    return shot && !shot->pixels.empty() &&
           shot->count(kBlackPixel) == static_cast<long>(shot->pixels.size());
}

TEST_P(TwoMonitors, SaverBlanksTheSecondAndEndsOnInputThere) {
    pointer(1300, 200);
    start_saver("monitors", {"/s"});
    const unsigned long id = x().wait_for_window(kSaverTitle, kWindowLimit);
    ASSERT_NE(id, 0u) << "/s on two monitors shows no saver window";
    EXPECT_EQ(x().placement(id), (Geometry{0, 0, 1024, 768}))
        << "the saver window on the primary monitor";
    // The second monitor's window comes right after the saver's.
    const Geometry second = {1024, 0, 1664, 480};
    unsigned long blank = window_at_pointer();
    for (const auto deadline = std::chrono::steady_clock::now() + kWindowLimit;
         x().placement(blank) != second && std::chrono::steady_clock::now() < deadline;
         blank = window_at_pointer())
        std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(x().placement(blank), second) << "the second monitor's window";
    std::string error;
    EXPECT_TRUE(is_black(x().screenshot_of(blank, &error)))
        << "the second monitor's window is not all black " << error;
    EXPECT_TRUE(keeps_running("monitors")) << "the saver on two monitors ends without input";
    pointer(GetParam().x, GetParam().y, GetParam().click);
    EXPECT_EQ(wait_exit("monitors"), 0) << GetParam().name << " on the second monitor";
}

INSTANTIATE_TEST_SUITE_P(Wine, TwoMonitors, ::testing::ValuesIn(kEndings),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tav::testing
