// A profile that cannot be written — a full disk, a read-only file system, a read-only file —
// costs the user nothing but a message: the file stays whole, nothing is left beside it, and
// the dialog that tried to write says so and stays open.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/trace.h"
#include "kernel/profile_file.h"
#include "support/headless_platform.h"
#include "support/private_mounts.h"
#include "support/tavelo_run.h"
#include "support/temp_dir.h"

extern const tav::res::ResourceTable tavelo_module_resources;

using tav::testing::find_window;
using tav::testing::Json;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

namespace fs = std::filesystem;

// A profile with the saver's section and enough of other programs' settings to fill a small
// file system.
std::string crowded_profile() {
    return "[Desktop]\r\nPattern=(None)\r\n\r\n[Screen Saver.Tavelo]\r\nSpeed=50\r\n"
           "PWProtected=0\r\n\r\n[Filler]\r\nF=" +
           std::string(6000, 'f') + "\r\n";
}

std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

// OK in the setup dialog after a change, then a new password in the change-password dialog:
// each write fails and each dialog says so and stays open.
void expect_both_dialogs_report_the_failure(const Sandbox& box) {
    const std::string before = box.control_ini();
    RunResult setup = box.run_script(
        "click #202\nkey Enter\ndump ok.json\nkey Enter\n"
        "dump after.json\nkey Escape\n");
    EXPECT_EQ(setup.status, 0) << setup.describe();
    EXPECT_NE(find_window(setup.json("ok.json"), "Settings Not Saved"), nullptr)
        << setup.describe();
    EXPECT_NE(find_window(setup.json("after.json"), "Bremik Screen Saver Setup"), nullptr);

    RunResult password = box.run_script(
        "click #202\nclick #201\ntype Marmot7\nkey Tab\ntype Marmot7\nkey Enter\ndump pw.json\n"
        "key Enter\ndump open.json\nkey Escape\nkey Escape\n");
    EXPECT_EQ(password.status, 0) << password.describe();
    EXPECT_NE(find_window(password.json("pw.json"), "Password Not Saved"), nullptr)
        << password.describe();
    EXPECT_NE(find_window(password.json("open.json"), "Change Password"), nullptr);

    EXPECT_TRUE(box.control_ini() == before)
        << "the file is not whole: " << box.control_ini().size() << " bytes, not " << before.size();
    EXPECT_EQ(listing(box.windows_dir()), std::vector<std::string>{"CONTROL.INI"});
}

}  // namespace

TEST(FailedWrites, AFullDiskIsReportedAndTheFileStaysWhole) {
    Sandbox box;
    fs::create_directories(box.windows_dir());
    tav::testing::with_private_mounts([&] {
        // Two pages, which the old file fills: its rewritten copy has no room.
        const std::string dir = box.windows_dir().string();
        ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8k"), 0);
        box.write_control_ini(crowded_profile());
        ASSERT_EQ(box.control_ini(), crowded_profile());
        expect_both_dialogs_report_the_failure(box);
    });
}

TEST(FailedWrites, AReadOnlyFileSystemIsReportedAndTheFileStaysWhole) {
    Sandbox box;
    fs::create_directories(box.windows_dir());
    tav::testing::with_private_mounts([&] {
        const std::string dir = box.windows_dir().string();
        ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k"), 0);
        box.write_control_ini(crowded_profile());
        ASSERT_EQ(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        expect_both_dialogs_report_the_failure(box);
    });
}

TEST(FailedWrites, AReadOnlyFileIsReportedAndStaysWhole) {
    Sandbox box;
    box.write_control_ini(crowded_profile());
    tav::testing::with_private_mounts([&] {
        // The file alone is read-only, its directory stays writable.
        const std::string ini = (box.windows_dir() / "CONTROL.INI").string();
        ASSERT_EQ(::mount(ini.c_str(), ini.c_str(), nullptr, MS_BIND, nullptr), 0);
        ASSERT_EQ(::mount(nullptr, ini.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                  0);
        expect_both_dialogs_report_the_failure(box);
    });
}

// A file whose owner took away its own write permission, as people do to freeze settings: it
// is read-only in the same sense, although the directory would allow replacing it.
TEST(FailedWrites, AFileWithoutWritePermissionIsLeftAlone) {
    Sandbox box;
    box.write_control_ini(crowded_profile());
    ASSERT_EQ(::chmod((box.windows_dir() / "CONTROL.INI").c_str(), 0444), 0);
    expect_both_dialogs_report_the_failure(box);
}

namespace {

// Makes the n-th profile write of the run fail as on a full disk.
int g_failing_write = 0;
int g_writes = 0;

void fail_one_write(const char* call) {
    if (std::string(call) != "WritePrivateProfileString") return;
    if (++g_writes == g_failing_write) {
        tav::kernel::profile_file::fail_next_replace_at(tav::kernel::profile_file::Step::Write);
    }
}

// The text of the message box's static control.
std::string message_text(const Json& box) {
    const Json& controls = box["controls"];
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]["class"].str() == "static") return controls[i]["text"].str();
    }
    return {};
}

}  // namespace

// OK writes PWProtected, then Speed. When only one of them is stored, the message says which,
// and the file holds just that one.
TEST(FailedWrites, WhenOnlyOneSettingIsSavedTheMessageSaysWhich) {
    const struct {
        int failing_write;
        const char* message;
        const char* ini_after;
    } cases[] = {
        {2,
         "The password protection setting was saved, but the speed could not be saved to "
         "CONTROL.INI.",
         "[Screen Saver.Tavelo]\r\nPWProtected=1\r\n"},
        {1,
         "The speed was saved, but the password protection setting could not be saved to "
         "CONTROL.INI.",
         "[Screen Saver.Tavelo]\r\nSpeed=100\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing_write);
        tav::testing::TempDir out;
        const std::string dump = out.file("ok.json").string();
        tav::testing::HeadlessOptions options;
        options.resources = &tavelo_module_resources;
        // Protection on, OK; the message box; its OK; Cancel on the setup dialog.
        tav::testing::HeadlessPlatform platform(
            "click #202\nkey Enter\ndump " + dump + "\nkey Enter\nkey Escape\n", options);
        ASSERT_TRUE(platform.started()) << platform.error();
        g_failing_write = c.failing_write;
        g_writes = 0;
        tav::trace::observe(fail_one_write);
        EXPECT_EQ(platform.run_win_main(WinMain, ""), 0);
        tav::trace::observe(nullptr);

        const std::optional<Json> windows = Json::parse(out.read("ok.json"));
        ASSERT_TRUE(windows);
        const Json* box = find_window(*windows, "Settings Not Saved");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(message_text(*box), c.message);
        EXPECT_EQ(platform.dir().read("windows/CONTROL.INI"), c.ini_after);
    }
}
