// Running a tavelo.scr of the Windows build under Wine, on a private X screen: the fixture of
// the Windows tests. Each test has a Wine prefix of its own (a copy of one booted once for every
// test, see wine_prefix.h), its own Wine server and its own Xvfb, so that tests run side by side
// and none sees what another left. The programs beside tavelo.scr (settings-host.exe,
// preview-picture.exe, command-line-test.exe, cross-built with it) play the Screen Saver
// settings; the X session's tools (x11/x11_session.h) play the user's keyboard, mouse and eyes.
//
// Every wait is bounded, so a hung saver fails its check instead of hanging the run; every
// process of the test ends with its Wine server and its X server.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "x11/x11_session.h"

namespace tav::testing {

// The build under test, given on the command line (wine_main.cpp).
struct ScrUnderTest {
    std::filesystem::path scr;  // tavelo.scr; the test programs lie beside it
    std::string build;          // "x64" or "x86"
};
const ScrUnderTest& scr_under_test();
void set_scr_under_test(ScrUnderTest scr);

// The windows' titles.
inline constexpr char kSaverTitle[] = "Screen Saver.Tavelo";
inline constexpr char kSetupTitle[] = "Bremik Screen Saver Setup";
inline constexpr char kChangeTitle[] = "Change Password";
inline constexpr char kPromptTitle[] = "Screen Saver Password";
inline constexpr char kWrongTitle[] = "Invalid password";
inline constexpr char kNotSavedTitle[] = "Settings Not Saved";

// How long a run of the saver may take at most, how long a window may take to appear, and how
// long a run may take to end once told to.
inline constexpr milliseconds kRunLimit{30000};
inline constexpr milliseconds kWindowLimit{20000};
inline constexpr milliseconds kExitLimit{10000};

// The password that the tests set, and its stored form: the encoding's known answer.
inline constexpr char kPassword[] = "tavelo";
inline constexpr char kPasswordStored[] = "\xa0\x51\xe7\xee\x48\xa7";

// The settings that a protected saver leaves: the highest speed and the password above.
inline std::string protected_profile() {
    return std::string("[Screen Saver.Tavelo]\r\nSpeed=200\r\nPWProtected=1\r\nPassword=") +
           kPasswordStored + "\r\n";
}

class WineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    XServer& x() { return *server_; }
    const std::filesystem::path& prefix() const { return prefix_; }
    // A program of the build under test, beside tavelo.scr.
    static std::filesystem::path beside_scr(const std::string& name);
    // A Linux path as Windows programs in the prefix write it.
    std::string windows_path(const std::filesystem::path& path);

    // Starts a Windows program under Wine as the run called `name` (its output in the scratch
    // folder), ended after kRunLimit at the latest.
    Process& start_program(const std::string& name, const std::filesystem::path& program,
                           const std::vector<std::string>& args);
    // A run of tavelo.scr with these arguments.
    Process& start_saver(const std::string& name, const std::vector<std::string>& args);
    // The exit status of a run within kExitLimit; empty when it runs on.
    std::optional<int> wait_exit(const std::string& name);
    bool running(const std::string& name);
    // A run that must go on is still running a second later: waiting for something that must
    // not happen can only be a fixed wait.
    bool keeps_running(const std::string& name);
    std::string output_of(const std::string& name);

    // Runs a test program to its end and takes its checks, one line each ("ok   WHAT" or
    // "FAIL WHAT"), as this test's own: a failure for each FAIL, and one when it ends otherwise
    // than with 0 without having said why.
    void expect_host_checks(const std::string& name, const std::filesystem::path& program,
                            const std::vector<std::string>& args);
    void take_host_checks(const std::string& name);
    // Waits until the test program says that it holds its preview ("holding").
    bool wait_holding(const std::string& name);

    // Input through the X server: one xdotool command.
    void xdotool(const std::vector<std::string>& args);
    void keys(const std::vector<std::string>& keys);
    void type_text(const std::string& text);
    // Puts the pointer at a point of the virtual screen, and clicks there with `click`, through
    // Wine: the system's own input moves it on every X server.
    void pointer(int x, int y, bool click = false);
    // The window shows and takes the focus, so that keys reach it; 0 when it did not.
    unsigned long show_and_settle(const std::string& title);
    // The window `id` of this title has the focus, or gets it within kWindowLimit.
    bool has_focus(unsigned long id, const std::string& title);

    // The user's CONTROL.INI in the prefix (it need not exist) and its folder.
    std::filesystem::path user_profile() const;
    void write_profile(const std::string& text) const;
    // The key's value in the saver's section; empty when it is not there.
    std::string profile_value(const std::string& key) const;

    // Sets one value of Wine's X11 driver (HKCU\Software\Wine\X11 Driver) before the Wine server
    // starts; for SetUp of a test that needs it.
    std::vector<std::pair<std::string, std::string>> wine_settings_;
    // Set before SetUp: the arguments of an Xephyr server on the Xvfb screen, which the test's
    // programs then run on instead.
    std::vector<std::string> nested_server_;

private:
    std::vector<std::string> wine_env() const;
    bool run_wine_tool(const std::vector<std::string>& argv, milliseconds limit);

    TempDir box_;
    std::filesystem::path prefix_;
    std::unique_ptr<XServer> screen_;  // the Xvfb
    std::unique_ptr<XServer> server_;  // the one the programs run on: the Xvfb or its Xephyr
    std::map<std::string, std::unique_ptr<Process>> runs_;
};

// The first of `lines` that starts with `start`, without it; empty when none does.
std::string line_after(const std::string& lines, const std::string& start);

}  // namespace tav::testing
