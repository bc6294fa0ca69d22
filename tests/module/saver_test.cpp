// Saver mode from the outside: the tavelo program run on the headless display with a script,
// judged by its exit status, its trace and its pictures.
#include <gtest/gtest.h>

#include <string>

#include "kernel/instance_lock.h"
#include "support/tavelo_run.h"
#include "support/trace_lines.h"

using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

constexpr const char* kCloseRequest = "PostMessage(16, WM_USER+200, 0, 0)";
constexpr const char* kClose = "PostMessage(16, WM_CLOSE, 0, 0)";

int count(const RunResult& r, const std::string& prefix) {
    return tav::testing::count_lines(r.trace, prefix);
}

int first(const RunResult& r, const std::string& prefix) {
    return tav::testing::first_line(r.trace, prefix);
}

}  // namespace

TEST(Saver, StartsWithABlackWipeDrawsOnEveryTickAndClosesOnAKey) {
    Sandbox box;
    RunResult r = box.run_script("wait 100\nkey a\n", {"/s"});
    ASSERT_EQ(r.status, 0) << r.describe();
    int wipe = first(r, "Rectangle(");
    int loop = first(r, "GetMessage(");
    ASSERT_GE(wipe, 0);
    EXPECT_LT(wipe, loop) << "the first drawing is the wipe, before the message loop";
    EXPECT_LT(wipe, first(r, "Polygon(")) << "no polygon before the wipe";
    EXPECT_EQ(first(r, "SetTimer(16, 1, 10, NULL) = 1") >= 0, true) << r.describe();
    EXPECT_EQ(count(r, "Polygon("), 10) << "speed 100: a tick every 10 ms";
    EXPECT_LT(first(r, kCloseRequest), first(r, kClose));
    EXPECT_LT(first(r, kClose), first(r, "KillTimer(16, 1)"));
    EXPECT_LT(first(r, "KillTimer(16, 1)"), first(r, "PostQuitMessage(0)"));
}

TEST(Saver, EachKindOfInputEndsIt) {
    // The cursor starts in the middle of the 640 x 480 screen, at (320, 240).
    const char* closing[] = {"key a",           "key Shift+Tab",  "key Alt+F4",
                             "click 320 240",   "click 320 240 right", "click 320 240 middle",
                             "move 346 240",    "move 294 240",   "move 320 266",
                             "move 320 214",    "focus-lost"};
    for (const char* input : closing) {
        Sandbox box;
        RunResult r = box.run_script(std::string("wait 30\n") + input + "\n", {"/s"});
        EXPECT_EQ(r.status, 0) << input << "\n" << r.describe();
        EXPECT_GE(count(r, kClose), 1) << input;
    }
}

TEST(Saver, SmallMovementsDoNotEndItButAddUpFromTheRecordedPoint) {
    struct Case {
        const char* moves;
        int requests_before_key;
    };
    const Case cases[] = {
        {"move 345 240\nmove 320 265\nmove 295 215\n", 0},  // exactly 25 on each axis
        {"move 340 260\n", 0},                              // 20 across, 20 down: 28 in a line
        {"move 330 240\nmove 340 240\nmove 350 240\n", 1},  // the third of three 10-pixel moves
    };
    for (const Case& c : cases) {
        Sandbox box;
        RunResult r = box.run_script(std::string("wait 20\n") + c.moves + "wait 20\nkey a\n", {"/s"});
        ASSERT_EQ(r.status, 0) << c.moves << r.describe();
        int key = first(r, "GetMessage({16, WM_KEYDOWN,");
        if (key < 0) key = static_cast<int>(r.trace.size());
        if (int close = first(r, kClose); close >= 0 && close < key) key = close + 1;
        int requests = 0;
        for (int i = 0; i < key; ++i)
            if (r.trace[static_cast<size_t>(i)].rfind(kCloseRequest, 0) == 0) ++requests;
        EXPECT_EQ(requests, c.requests_before_key) << c.moves;
        EXPECT_GE(first(r, "SetCursor(0)"), 0) << "a movement hides the cursor";
    }
}

TEST(Saver, TimerPeriodFollowsTheStoredSpeed) {
    struct Case {
        const char* speed;
        int period;
    };
    // Speeds outside 1..1000 run at the nearest end of the dialog's range, 10..200.
    const Case cases[] = {{"10", 100}, {"100", 10}, {"150", 6},  {"200", 5},   {"1", 1000},
                          {"1000", 1}, {"0", 100},  {"-5", 100}, {"5000", 5}, {"junk", 100}};
    for (const Case& c : cases) {
        Sandbox box;
        box.write_control_ini(std::string("[Screen Saver.Tavelo]\r\nSpeed=") + c.speed + "\r\n");
        RunResult r = box.run_script("key a\n", {"/s"});
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_GE(first(r, "SetTimer(16, 1, " + std::to_string(c.period) + ", NULL)"), 0)
            << "Speed=" << c.speed << "\n" << r.describe();
    }
}

TEST(Saver, CommandLineChoosesTheMode) {
    const char* saver[] = {"/s", "-s", "s", "S", "/S", "-S", "sfoo", "/sx"};
    const char* configuration[] = {"", "/", "-", " /s", "//s", "--s", "/c", "c", "x"};
    for (const char* line : saver) {
        Sandbox box;
        RunResult r = box.run_script("key a\n", {line});
        EXPECT_EQ(r.status, 0) << line;
        EXPECT_GE(first(r, "RegisterClass("), 0) << "saver mode for '" << line << "'";
    }
    for (const char* line : configuration) {
        Sandbox box;
        std::vector<std::string> args;
        if (*line) args.push_back(line);
        RunResult r = box.run_script("key Escape\n", args);
        EXPECT_EQ(r.status, 0) << line << r.describe();
        EXPECT_EQ(first(r, "RegisterClass("), -1) << "configuration mode for '" << line << "'";
        EXPECT_GE(first(r, "DialogBox("), 0) << line;
    }
}

TEST(Saver, ASecondInstanceEndsAtOnceWithoutReadingSettings) {
    Sandbox box;
    setenv("TAVELO_RUNTIME_DIR", box.runtime_dir().c_str(), 1);
    ASSERT_FALSE(tav::kernel::another_instance_running("tavelo")) << "this test holds the lock";
    RunResult r = box.run_script("key a\n", {"/s"});
    EXPECT_EQ(r.status, 1) << r.describe();
    EXPECT_EQ(first(r, "GetPrivateProfile"), -1);
    EXPECT_EQ(first(r, "CreateWindow("), -1);
    EXPECT_EQ(first(r, "DialogBox("), -1);
}

TEST(Saver, ProfileDefaultsAndProtectionWithoutPassword) {
    Sandbox box;
    RunResult none = box.run_script("key a\n", {"/s"});
    EXPECT_GE(first(none, "GetPrivateProfileInt(\"Screen Saver.Tavelo\", \"PWProtected\", 0, "
                          "\"CONTROL.INI\") = 0"), 0) << none.describe();
    EXPECT_GE(first(none, "GetPrivateProfileInt(\"Screen Saver.Tavelo\", \"Speed\", 100, "
                          "\"CONTROL.INI\") = 100"), 0);
    EXPECT_EQ(first(none, "GetPrivateProfileString("), -1) << "protection off reads no password";

    box.write_control_ini("[Screen Saver.Tavelo]\nPWProtected=1\n");
    RunResult protected_only = box.run_script("key a\n", {"/s"});
    EXPECT_EQ(protected_only.status, 0);
    EXPECT_GE(first(protected_only, "GetPrivateProfileString(\"Screen Saver.Tavelo\", \"Password\""), 0);
    EXPECT_EQ(first(protected_only, "DialogBox("), -1) << "no password stored: no prompt";
    EXPECT_GE(first(protected_only, kClose), 0);
}

TEST(Saver, SnapshotShowsWhiteShapesWithBlackOutlinesOnBlack) {
    Sandbox box;
    RunResult r = box.run_script("wait 3000\nsnapshot saver.png\nkey a\n", {"/s"});
    ASSERT_EQ(r.status, 0) << r.describe();
    tav::testing::Image img = r.png("saver.png");
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    long white = 0, black = 0, other = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = img.at(x, y);
            if (p == 0xFFFFFF) ++white;
            else if (p == 0x000000) ++black;
            else ++other;
        }
    EXPECT_EQ(other, 0) << "only black and white";
    EXPECT_GT(white, 640 * 480 / 20) << "polygons have piled up";
    EXPECT_GT(black, 640 * 480 / 20) << "outlines and background";
}
