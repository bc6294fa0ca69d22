// Saver mode from the outside: the tavelo program run on the headless display with a script,
// judged by its exit status, its trace and its pictures.
#include <gtest/gtest.h>

#include <string>

#include "kernel/instance_lock.h"
#include "support/command_lines.h"
#include "support/tavelo_run.h"

using tav::testing::RunOptions;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

// Trace lines are matched as text; 16 is the saver window's handle as the trace prints it. The
// request comes first, and the close follows once it is granted.
constexpr const char* kCloseRequest = "PostMessage(16, WM_USER+200, 0, 0)";
constexpr const char* kClose = "PostMessage(16, WM_CLOSE, 0, 0)";

}  // namespace

TEST(Saver, StartsWithABlackWipeDrawsOnEveryTickAndClosesOnAKey) {
    Sandbox box;
    RunResult r = box.run_script("wait 100\ndump d.json\nkey a\n", {"/s"});
    ASSERT_EQ(r.status, 0) << r.describe();
    const tav::testing::Json dump = r.json("d.json");
    const tav::testing::Json* saver = tav::testing::find_window(dump, "Screen Saver.Tavelo");
    ASSERT_NE(saver, nullptr) << r.describe();
    EXPECT_EQ((*saver)["rect"].integers(), (std::vector<int>{0, 0, 640, 480}))
        << "the whole screen";
    int wipe = r.trace.find("Rectangle(");
    int loop = r.trace.find("GetMessage(");
    // A text that is not found gives -1, which would pass as earlier than anything, so the wipe
    // must be shown to exist before its place is compared.
    ASSERT_GE(wipe, 0);
    EXPECT_LT(wipe, loop) << "the first drawing is the wipe, before the message loop";
    EXPECT_LT(wipe, r.trace.find("Polygon(")) << "no polygon before the wipe";
    EXPECT_TRUE(r.trace.has("SetTimer(16, 1, 10, NULL) = 1")) << r.describe();
    // The script waits 100 ms before the key, which at 10 ms a tick makes exactly 10 polygons.
    EXPECT_EQ(r.trace.count("Polygon("), 10) << "speed 100: a tick every 10 ms";
    for (const std::string& line : r.trace) {
        if (line.rfind("Polygon(", 0) == 0) {
            EXPECT_NE(line.find("], 17) = 1"), std::string::npos) << "17 corners: " << line;
        }
    }
    EXPECT_LT(r.trace.find(kCloseRequest), r.trace.find(kClose));
    EXPECT_LT(r.trace.find(kClose), r.trace.find("KillTimer(16, 1)"));
    EXPECT_LT(r.trace.find("KillTimer(16, 1)"), r.trace.find("PostQuitMessage(0)"));
}

// The moves go 26 pixels along one axis, in each of the four directions: one more than the 25 that
// the next test shows to be tolerated.
TEST(Saver, EachKindOfInputEndsIt) {
    // The cursor starts in the middle of the 640 x 480 screen, at (320, 240).
    const char* closing[] = {"key a",         "key Shift+Tab",       "key Alt+F4",
                             "click 320 240", "click 320 240 right", "click 320 240 middle",
                             "move 346 240",  "move 294 240",        "move 320 266",
                             "move 320 214",  "focus-lost"};
    for (const char* input : closing) {
        Sandbox box;
        RunResult r = box.run_script(std::string("wait 30\n") + input + "\n", {"/s"});
        EXPECT_EQ(r.status, 0) << input << "\n" << r.describe();
        // The run must end through the window's own close, not merely exit with 0.
        EXPECT_GE(r.trace.count(kClose), 1) << input;
    }
}

// Distance is taken per axis from the recorded point, not from the previous position. In the first
// case the last move goes from (320, 265) to (295, 215), 50 rows at once, yet it lies only 25 from
// (320, 240) on each axis and asks nothing. In the third case no single move exceeds 10, but 350
// is 30 away from 320.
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
        RunResult r =
            box.run_script(std::string("wait 20\n") + c.moves + "wait 20\nkey a\n", {"/s"});
        ASSERT_EQ(r.status, 0) << c.moves << r.describe();
        // The final key asks for a close too, so only requests traced before its delivery belong
        // to the movements. If the movements have already closed the saver, the key may never be
        // delivered; the count then stops just after the close, which still takes in the request
        // that led to it.
        int key = r.trace.find("GetMessage({16, WM_KEYDOWN,");
        const int close = r.trace.find(kClose);
        if (close >= 0 && (key < 0 || close < key)) key = close + 1;
        EXPECT_EQ(r.trace.count(kCloseRequest, 0, key), c.requests_before_key) << c.moves;
        EXPECT_GE(r.trace.find("SetCursor(0)"), 0) << "a movement hides the cursor";
    }
}

// The corners' start is drawn from the clock's low 16 bits at start: a second later gives
// another picture, the same low 16 bits the same one.
TEST(Saver, TheStartComesFromTheClocksLow16Bits) {
    // Runs the saver with its clock set to the given second and returns the first Polygon line of
    // the trace, whose corner coordinates stand for the whole start.
    const auto first_polygon = [](long seconds) {
        Sandbox box;
        RunOptions o;
        o.script = "wait 20\nkey a\n";
        o.module_args = {"/s"};
        o.options = {"--time=" + std::to_string(seconds)};
        RunResult r = box.run(o);
        EXPECT_EQ(r.status, 0) << r.describe();
        return r.trace.first("Polygon(");
    };
    const std::string start = first_polygon(1000);
    // Without this check, two runs that drew nothing would compare as equal below.
    ASSERT_FALSE(start.empty());
    EXPECT_NE(first_polygon(1001), start) << "one second later";
    // 66536 and 1000 differ only above bit 15, so both give the seed 1000.
    EXPECT_EQ(first_polygon(1000 + 65536), start) << "the same low 16 bits";
}

// The trace tells the modes apart: saver mode registers a window class, while configuration mode
// opens a dialog and registers none.
TEST(Saver, CommandLineChoosesTheMode) {
    for (const char* line : tav::testing::kSaverCommandLines) {
        Sandbox box;
        RunResult r = box.run_script("key a\n", {line});
        EXPECT_EQ(r.status, 0) << line;
        EXPECT_GE(r.trace.find("RegisterClass("), 0) << "saver mode for '" << line << "'";
    }
    for (const char* line : tav::testing::kSetupCommandLines) {
        Sandbox box;
        std::vector<std::string> args;
        // An empty line is passed as no argument at all, not as an empty one.
        if (*line) args.push_back(line);
        RunResult r = box.run_script("key Escape\n", args);
        EXPECT_EQ(r.status, 0) << line << r.describe();
        EXPECT_EQ(r.trace.find("RegisterClass("), -1) << "configuration mode for '" << line << "'";
        EXPECT_GE(r.trace.find("DialogBox("), 0) << line;
    }
}

TEST(Saver, ASecondInstanceEndsAtOnceWithoutReadingSettings) {
    Sandbox box;
    // Must come before the lock is taken: the lock has to lie in the runtime directory that the
    // program started below also uses, or the two would not meet.
    setenv("TAVELO_RUNTIME_DIR", box.runtime_dir().c_str(), 1);
    ASSERT_FALSE(tav::kernel::another_instance_running("tavelo")) << "this test holds the lock";
    RunResult r = box.run_script("key a\n", {"/s"});
    EXPECT_EQ(r.status, 1) << r.describe();
    EXPECT_EQ(r.trace.find("GetPrivateProfile"), -1);
    EXPECT_EQ(r.trace.find("CreateWindow("), -1);
    EXPECT_EQ(r.trace.find("DialogBox("), -1);
}

// The first run has no profile, so the value after each equals sign is the default passed in the
// call. The second turns protection on but stores no password: the password is looked up, and the
// saver still closes without asking.
TEST(Saver, ProfileDefaultsAndProtectionWithoutPassword) {
    Sandbox box;
    RunResult none = box.run_script("key a\n", {"/s"});
    EXPECT_GE(none.trace.find("GetPrivateProfileInt(\"Screen Saver.Tavelo\", \"PWProtected\", 0, "
                              "\"CONTROL.INI\") = 0"),
              0)
        << none.describe();
    EXPECT_GE(none.trace.find("GetPrivateProfileInt(\"Screen Saver.Tavelo\", \"Speed\", 100, "
                              "\"CONTROL.INI\") = 100"),
              0);
    EXPECT_FALSE(none.trace.has("GetPrivateProfileString(")) << "protection off reads no password";

    box.write_control_ini("[Screen Saver.Tavelo]\nPWProtected=1\n");
    RunResult protected_only = box.run_script("key a\n", {"/s"});
    EXPECT_EQ(protected_only.status, 0);
    EXPECT_TRUE(
        protected_only.trace.has("GetPrivateProfileString(\"Screen Saver.Tavelo\", \"Password\""));
    EXPECT_EQ(protected_only.trace.find("DialogBox("), -1) << "no password stored: no prompt";
    EXPECT_GE(protected_only.trace.find(kClose), 0);
}

// The snapshots stand on either side of tick 1000, at 9995 and 10005 ms. The wipe comes after that
// tick's polygon and tick 1001 is not due until 10010 ms, so the second picture must be black
// throughout.
TEST(Saver, SnapshotShowsWhiteShapesWithBlackOutlinesOnBlackUntilTheWipeBlacksOutAll) {
    // Speed 100: tick 1000, the first wipe after the one at start, falls at 10 s.
    Sandbox box;
    RunResult r = box.run_script(
        "wait 9995\nsnapshot before.png\nwait 10\nsnapshot after.png\nkey a\n", {"/s"});
    ASSERT_EQ(r.status, 0) << r.describe();
    const tav::testing::Image before = r.png("before.png");
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(before.height, 480);
    EXPECT_TRUE(before.only_black_and_white());
    EXPECT_GT(before.share(tav::testing::kWhitePixel), 0.05) << "polygons have piled up";
    EXPECT_GT(before.share(tav::testing::kBlackPixel), 0.05) << "outlines and background";

    const tav::testing::Image after = r.png("after.png");
    ASSERT_EQ(after.height, 480);
    // Counting each half of 240 rows against its full 153600 pixels leaves no room for a stray
    // white one, and a failure tells which half the wipe missed.
    EXPECT_EQ(after.count(tav::testing::kBlackPixel, 0, 240), 640 * 240) << "the top half";
    EXPECT_EQ(after.count(tav::testing::kBlackPixel, 240, 480), 640 * 240) << "the bottom half";
}
