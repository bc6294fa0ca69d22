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

#include "support/private_mounts.h"
#include "support/tavelo_run.h"

using tav::testing::find_window;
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
    RunResult setup = box.run_script("click #202\nkey Enter\ndump ok.json\nkey Enter\n"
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
        ASSERT_EQ(::mount(nullptr, ini.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                          nullptr),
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
