// The headless display driven as USER drives it: virtual time against timer deadlines, the
// events of mouse and focus commands, and how a run ends on a faulty or used-up script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/headless/headless_driver.h"
#include "gdi/framebuffer.h"
#include "support/json.h"
#include "support/png_image.h"
#include "support/temp_dir.h"
#include "user/start.h"
#include "winapi.h"

namespace tav::display::headless {
namespace {

// Plays short scripts through the headless driver and compares the events and timer ticks that
// come out, stamped with virtual milliseconds, so the expected logs are exact. A test calls open()
// and then run_loop(), which stands in for a message loop: it serves the timers that are due, then
// waits for an event or the next deadline. events_of() joins the two for scripts without timers
// and adds the Escape that ends the loop. Scripts that end the process run inside EXPECT_EXIT. The
// tests share one driver, which TearDown closes after each of them.
class HeadlessDriver : public ::testing::Test {
protected:
    void TearDown() override { driver.close(); }

    void open(const std::string& script, int width = 640, int height = 480) {
        Options options;
        options.width = width;
        options.height = height;
        options.script_text = script;
        int w = 0;
        int h = 0;
        std::string error;
        // A failed ASSERT leaves only this helper, and the calling test carries on. Tests that
        // expect opening to fail therefore call driver.open themselves.
        ASSERT_TRUE(driver.open(options, &w, &h, &error)) << error;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }

    // Runs as USER's message loop would over periodic timers that start at 0: every timer
    // that is due is handled before the next wait, and each wait names the earliest deadline.
    // Returns the log of ticks ("t0@10") and input events ("down 0x41@100") up to Escape.
    std::vector<std::string> run_loop(const std::vector<uint64_t>& periods) {
        // The first deadline of each timer is its own period, so nothing ticks at time 0.
        std::vector<uint64_t> due = periods;
        std::vector<std::string> log;
        for (;;) {
            for (size_t i = 0; i < due.size(); ++i) {
                // Catches up on every missed deadline, adding the period to the old deadline and
                // not to the present time, which keeps the ticks on their grid. Periods must be
                // above 0 or this would never end. Timers due together tick in index order.
                while (due[i] <= driver.now_ms()) {
                    log.push_back("t" + std::to_string(i) + "@" + std::to_string(driver.now_ms()));
                    due[i] += periods[i];
                }
            }
            // Without timers the deadline is the largest value, which lets a scripted wait run to
            // its end in one go.
            const uint64_t next =
                due.empty() ? UINT64_MAX : *std::min_element(due.begin(), due.end());
            Event e;
            // False means that the deadline came first, so the timers get their turn before
            // anything more is read.
            if (!driver.wait_event(next, &e)) continue;
            // Returns on the press without logging it, so Escape never appears in an expected list
            // and its release is left unread.
            if (e.kind == EventKind::KeyDown && e.vk == VK_ESCAPE) return log;
            log.push_back(describe(e) + "@" + std::to_string(driver.now_ms()));
        }
    }

    // Key codes come out in decimal, so A is "down 65". There is no default case, which lets a
    // compiler warn about a kind without a text; a value outside the enumeration ends up as "?".
    static std::string describe(const Event& e) {
        switch (e.kind) {
            case EventKind::KeyDown: return "down " + std::to_string(e.vk);
            case EventKind::KeyUp: return "up " + std::to_string(e.vk);
            case EventKind::MouseMove: return "move " + position(e);
            case EventKind::ButtonDown: return "press" + button_at(e);
            case EventKind::ButtonUp: return "release" + button_at(e);
            case EventKind::FocusLost: return "focus-lost";
            case EventKind::FocusBack: return "focus-back";
            case EventKind::Quit: return "quit";
            case EventKind::CloseWindow: return "close " + std::to_string(e.window);
            case EventKind::ScreenSized: return "sized " + position(e);
            case EventKind::WindowMoved:
                return "moved " + std::to_string(e.window) + " " + position(e);
            case EventKind::PointerFound: return "found " + position(e);
        }
        return "?";
    }

    static std::string position(const Event& e) {
        return std::to_string(e.x) + "," + std::to_string(e.y);
    }

    // The button number follows the verb without a blank, as in "press0 320,240".
    static std::string button_at(const Event& e) {
        return std::to_string(e.button) + " " + position(e);
    }

    // The events that a script gives before the run would wait for the clock, at time 0.
    std::vector<std::string> events_of(const std::string& script) {
        // The leading line feed ends a script whose last line has none, so Escape always stands on
        // a line of its own.
        open(script + "\nkey Escape\n");
        return run_loop({});
    }
};

TEST_F(HeadlessDriver, AWaitReachesEveryTimerDeadlineInTurn) {
    open("wait 10000\nkey Escape\n");
    const std::vector<std::string> log = run_loop({10});
    // One tick for every 10 ms of 10000. The last falls exactly at the end of the wait and still
    // comes before the Escape line is read.
    ASSERT_EQ(log.size(), 1000u);
    EXPECT_EQ(log.front(), "t0@10");
    EXPECT_EQ(log.back(), "t0@10000");
    EXPECT_EQ(driver.now_ms(), 10000u);
}

TEST_F(HeadlessDriver, TimersDueAtTheEndOfAWaitComeBeforeTheNextLine) {
    open("wait 210\nkey a\nwait 40\nkey Escape\n");
    // 210 is a multiple of both 30 and 70, so both timers tick there before the key line is taken.
    // The second wait runs from 210 to 250 and holds just the tick at 240.
    EXPECT_EQ(run_loop({30, 70}),
              (std::vector<std::string>{"t0@30", "t0@60", "t1@70", "t0@90", "t0@120", "t1@140",
                                        "t0@150", "t0@180", "t0@210", "t1@210", "down 65@210",
                                        "up 65@210", "t0@240"}));
    EXPECT_EQ(driver.now_ms(), 250u);
}

TEST_F(HeadlessDriver, WithoutTimersAWaitPassesAtOnce) {
    // The clock moves by the waits alone: 500 for the first key, then 500 + 0 + 20 = 520 for the
    // second.
    open("wait 500\nkey a\nwait 0\nwait 20\nkey b\nkey Escape\n");
    EXPECT_EQ(run_loop({}),
              (std::vector<std::string>{"down 65@500", "up 65@500", "down 66@520", "up 66@520"}));
}

TEST_F(HeadlessDriver, NeitherAPastDeadlineNorAPollReadsTheScript) {
    open("key a\nkey Escape\n");
    Event e;
    // A deadline of 0 has already come at time 0, so the call returns without an event and leaves
    // the script where it is.
    EXPECT_FALSE(driver.wait_event(0, &e));
    EXPECT_FALSE(driver.poll_event(&e));
    EXPECT_EQ(driver.now_ms(), 0u);
    // The first line is still to come: waiting for real takes it, and the release waits in
    // the queue for a poll.
    ASSERT_TRUE(driver.wait_event(UINT64_MAX, &e));
    EXPECT_EQ(e.kind, EventKind::KeyDown);
    EXPECT_EQ(e.vk, 'A');
    // One script line can produce several events. The first is handed out by the wait and the rest
    // stay queued, and a poll takes from that queue only.
    ASSERT_TRUE(driver.poll_event(&e));
    EXPECT_EQ(e.kind, EventKind::KeyUp);
    EXPECT_FALSE(driver.poll_event(&e));
}

TEST_F(HeadlessDriver, AWaitInProgressKeepsItsEndAcrossDeadlines) {
    open("wait 100\nkey Escape\n");
    Event e;
    EXPECT_FALSE(driver.wait_event(30, &e));
    EXPECT_EQ(driver.now_ms(), 30u);
    EXPECT_FALSE(driver.wait_event(30, &e));  // a deadline that has come returns at once
    // The deadline now lies beyond the end of the scripted wait, which still counts from its
    // start: it is over at 100, not at 30 + 100.
    ASSERT_TRUE(driver.wait_event(1000, &e));
    EXPECT_EQ(driver.now_ms(), 100u);
    EXPECT_EQ(e.vk, VK_ESCAPE);
}

TEST_F(HeadlessDriver, MouseCommandsMoveOnlyWhereTheCursorIsElsewhere) {
    // The cursor starts in the middle of the screen.
    EXPECT_EQ(events_of("click 320 240\nclick 10 20 right\nmove 10 20\ndrag 10 20 50 60\n"
                        "click 50 60 middle"),
              (std::vector<std::string>{"press0 320,240@0", "release0 320,240@0", "move 10,20@0",
                                        "press1 10,20@0", "release1 10,20@0", "move 10,20@0",
                                        "press0 10,20@0", "move 50,60@0", "release0 50,60@0",
                                        "press2 50,60@0", "release2 50,60@0"}));
}

TEST_F(HeadlessDriver, FocusCommandsQueueTheirEvents) {
    EXPECT_EQ(events_of("focus-lost\nfocus-back"),
              (std::vector<std::string>{"focus-lost@0", "focus-back@0"}));
}

TEST_F(HeadlessDriver, TypedTextArrivesAsKeyEvents) {
    EXPECT_EQ(events_of("type hI"), (std::vector<std::string>{"down 72@0", "up 72@0", "down 16@0",
                                                              "down 73@0", "up 73@0", "up 16@0"}));
}

TEST_F(HeadlessDriver, AnUnreadableScriptFailsToOpen) {
    testing::TempDir dir;
    Options options;
    options.script_path = dir.file("none.txt").string();
    options.script_text = "key a\n";  // a path, when given, is what counts
    int w = 0;
    int h = 0;
    std::string error;
    EXPECT_FALSE(driver.open(options, &w, &h, &error));
    // The message ends in the system's own reason, and shows that the valid script text was not
    // used in place of the missing file.
    EXPECT_EQ(error, "cannot read script '" + options.script_path + "': No such file or directory");
}

using HeadlessDriverDeathTest = HeadlessDriver;

// GoogleTest runs suites whose name ends in DeathTest ahead of the others; the alias gives that
// name to the same fixture.
TEST_F(HeadlessDriverDeathTest, AUsedUpScriptEndsTheRunWithStatus3) {
    open("# only a comment\nwait 20\n");
    // The loop runs in a child process, so the exit does not take the test with it. The timer
    // ticks at 10 and 20 first, as a script counts as used up only when another line is needed.
    EXPECT_EXIT(run_loop({10}), ::testing::ExitedWithCode(3),
                "^script ended while the module was still running\n$");
}

TEST_F(HeadlessDriverDeathTest, AFaultyLineEndsTheRunWithItsNumberAndStatus2) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"# comment\n\nwait 5\nwiat 5\n", "^script line 4: unknown command 'wiat'\n$"},
        {"click 640 10\n", "^script line 1: 640 10 is off the 640x480 screen\n$"},
        {"move 0 0\nmove -1 0\n", "^script line 2: -1 0 is off the 640x480 screen\n$"},
        {"drag 0 0 10 480\n", "^script line 1: 10 480 is off the 640x480 screen\n$"},
        {"\nclick #4242\n", "^script line 2: no control with id 4242 in the active window\n$"},
    };
    for (const auto& c : cases) {
        // Opens anew for each case; the lines are read only in the child process, so no case sees
        // what another has done.
        open(c.script);
        EXPECT_EXIT(run_loop({}), ::testing::ExitedWithCode(2), c.message) << c.script;
    }
}

TEST_F(HeadlessDriver, SnapshotWritesTheScreenAsRgb) {
    testing::TempDir dir;
    gdi::Framebuffer& screen = gdi::screen();
    screen.resize(3, 2);
    const uint32_t pixels[6] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    // Fills row by row, three to a row: index 4 lands in row 1, column 1. The pixels are set
    // before open(), which must leave a screen of the same size as it is.
    for (int i = 0; i < 6; ++i) screen.row(i / 3)[i % 3] = pixels[i];

    open("snapshot " + dir.file("shot.png").string() + "\nkey Escape\n", 3, 2);
    // The returned log does not matter here; running the loop is what makes the driver reach the
    // snapshot line.
    run_loop({});
    testing::Image image;
    std::string error;
    ASSERT_TRUE(testing::read_png(dir.file("shot.png"), &image, &error)) << error;
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>(pixels, pixels + 6));
}

TEST_F(HeadlessDriverDeathTest, ASnapshotThatCannotBeWrittenFailsItsLine) {
    gdi::screen().resize(4, 4);
    open("wait 1\nsnapshot /nonexistent-dir/shot.png\n", 4, 4);
    // The pattern has no end anchor, because the reason that follows the colon comes from the
    // system.
    EXPECT_EXIT(run_loop({}), ::testing::ExitedWithCode(2),
                "^script line 2: cannot write snapshot '/nonexistent-dir/shot.png': ");
}

TEST_F(HeadlessDriver, DumpDescribesTheScreenAndCursor) {
    testing::TempDir dir;
    // USER is started before the script runs and stopped only after it, since the dump is taken
    // while the loop is running. Both are given the same screen size.
    user::start(320, 200);
    open("dump " + dir.file("d.json").string() + "\nkey Escape\n", 320, 200);
    run_loop({});
    user::stop();
    std::string error;
    const std::optional<testing::Json> dump = testing::Json::parse(dir.read("d.json"), &error);
    ASSERT_TRUE(dump) << error;
    // Compares the names in order, so adding or moving a top-level key means changing this list.
    EXPECT_EQ(dump->keys(),
              (std::vector<std::string>{"screen", "cursor", "cursor_shape", "beeps", "windows"}));
    EXPECT_EQ((*dump)["cursor_shape"].str(), "arrow");
    EXPECT_EQ((*dump)["beeps"].type(), testing::Json::Type::Array);
    EXPECT_EQ((*dump)["screen"].integers(), (std::vector<int>{320, 200}));
    // Nothing moved the cursor, so it is still in the middle of the 320x200 screen.
    EXPECT_EQ((*dump)["cursor"].integers(), (std::vector<int>{160, 100}));
    EXPECT_EQ((*dump)["windows"].type(), testing::Json::Type::Array);
}

}  // namespace
}  // namespace tav::display::headless
