// A profile write cut short by SIGKILL, at hundreds of moments spread over the write, leaves
// CONTROL.INI either as it was or as it should be, byte for byte, and with its mode.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/runtime.h"
#include "support/temp_dir.h"
#include "winapi.h"

namespace {

namespace fs = std::filesystem;
using tav::testing::read_file;
using tav::testing::TempDir;

constexpr const char* kSection = "Screen Saver.Tavelo";
constexpr const char* kKey = "Password";

// A value that changes the file's length a good deal, so that a torn write could not pass for
// either whole file.
const std::string kShort = "ab";
const std::string kLong(180, 'Q');

// A file of some 300 lines as people keep them: other programs' sections, comments, blank
// lines, CRLF endings, and the saver's section in the middle.
std::string profile_with(const std::string& value) {
    std::string text = "; CONTROL.INI\r\n[current]\r\ncolor schemes=Windows Default\r\n\r\n";
    for (int section = 0; section < 20; ++section) {
        text += "[Program " + std::to_string(section) + "]\r\n";
        text += "; settings of program " + std::to_string(section) + "\r\n";
        for (int key = 0; key < 12; ++key) {
            text +=
                "Key" + std::to_string(key) + "=value " + std::to_string(section * key) + "\r\n";
        }
        text += "\r\n";
        if (section == 10) {
            text += std::string("[") + kSection + "]\r\nSpeed=100\r\nPWProtected=1\r\n" + kKey +
                    "=" + value + "\r\n\r\n";
        }
    }
    return text;
}

// The child: writes the two values in turn until it is killed.
[[noreturn]] void write_forever(const fs::path& dir) {
    tav::runtime::set_windows_dir(dir.string());
    for (;;) {
        WritePrivateProfileString(kSection, kKey, kLong.c_str(), "CONTROL.INI");
        WritePrivateProfileString(kSection, kKey, kShort.c_str(), "CONTROL.INI");
    }
}

// The mean time of one write, in microseconds.
long microseconds_a_write(const fs::path& dir) {
    tav::runtime::set_windows_dir(dir.string());
    const auto start = std::chrono::steady_clock::now();
    constexpr int kWrites = 20;
    for (int i = 0; i < kWrites; ++i) {
        WritePrivateProfileString(kSection, kKey, (i % 2 ? kShort : kLong).c_str(), "CONTROL.INI");
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(spent).count() / kWrites + 1;
}

mode_t mode_of(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct Outcomes {
    int old_contents = 0;
    int new_contents = 0;
    int temporaries_left = 0;
};

}  // namespace

TEST(CrashSafety, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    TempDir dir;
    const fs::path ini = dir.file("CONTROL.INI");
    const std::string before = profile_with(kShort);
    const std::string after = profile_with(kLong);
    ASSERT_GT(std::count(before.begin(), before.end(), '\n'), 250);
    dir.write("CONTROL.INI", before);
    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
    const long write_us = microseconds_a_write(dir.path());
    ASSERT_EQ(read_file(ini), before) << "an even number of writes ends on the first value";

    std::mt19937 random(7);
    // From the first instant of the child to a few writes into its loop.
    std::uniform_int_distribution<long> delay_us(0, 4 * write_us + 500);
    Outcomes seen;
    for (int round = 0; round < 250; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) write_forever(dir.path());
        const long delay = delay_us(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(writer, SIGKILL);
        ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);

        const std::string left = read_file(ini);
        SCOPED_TRACE("killed " + std::to_string(delay) + " us after the start");
        ASSERT_TRUE(left == before || left == after)
            << "a torn file of " << left.size() << " bytes";
        EXPECT_EQ(mode_of(ini), 0640u) << "the mode is kept";
        (left == before ? seen.old_contents : seen.new_contents)++;

        if (left == after) dir.write("CONTROL.INI", before);
    }
    // The kills must have landed on both sides of the writes' last step, or the test proved
    // little.
    EXPECT_GT(seen.old_contents, 0);
    EXPECT_GT(seen.new_contents, 0);

    // A killed writer may leave its unfinished temporary file behind. It is hidden, no more
    // open to others than the profile itself, and never taken for the profile.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename();
        if (name == "CONTROL.INI") continue;
        EXPECT_EQ(name.rfind(".CONTROL.INI.", 0), 0u) << name;
        EXPECT_EQ(mode_of(entry.path()) & ~0640u, 0u) << name;
        ++seen.temporaries_left;
    }
    tav::runtime::set_windows_dir(dir.path().string());
    EXPECT_EQ(WritePrivateProfileString(kSection, kKey, kLong.c_str(), "CONTROL.INI"), TRUE);
    EXPECT_EQ(read_file(ini), after);
    char value[200] = {};
    GetPrivateProfileString(kSection, kKey, "", value, sizeof value, "CONTROL.INI");
    EXPECT_EQ(value, kLong);
    RecordProperty("write_us", std::to_string(write_us));
    RecordProperty("old", std::to_string(seen.old_contents));
    RecordProperty("new", std::to_string(seen.new_contents));
    RecordProperty("temporaries_left", std::to_string(seen.temporaries_left));
}
