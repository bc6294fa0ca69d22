// Speed and PWProtected as people leave them after editing CONTROL.INI by hand: every value has
// a defined meaning, and neither the saver nor the setup dialog crashes, hangs or spins on it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/tavelo_run.h"

using tav::testing::Json;
using tav::testing::RunOptions;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

// Feeds tables of odd CONTROL.INI contents to real runs of the program and compares what it did
// with the result each table row expects. Each case gets its own sandbox, in which the saver runs
// first and the setup dialog second, over the same file. The saver is judged by the calls in its
// trace, the dialog by a JSON dump of its controls. The protection test adds a third run that
// saves, so it has to come after the runs that only read.
const std::string kHeader = "[Screen Saver.Tavelo]\r\n";

// The line goes in as it is, NUL bytes included. Cases with a NUL build their string with an
// explicit length, as a plain literal would be cut at the first one.
std::string section_with(const std::string& line) { return kHeader + line + "\r\n"; }

struct SpeedCase {
    const char* what;
    // The whole file, not just the value, so that cases can also bend the header, the line endings
    // or the order of sections.
    std::string ini;
    int period_ms;  // the saver's timer period
};

// Speeds of 1..1000 give 1000 / speed ms, the remainder dropped; others run at the dialog's
// nearest end, 10 or 200.
const std::vector<SpeedCase>& speed_cases() {
    // The expected periods follow from a signed 16-bit reading of the leading digits. 65537 wraps
    // to 1 and gives 1000 ms; 32768 turns negative and runs at 10, so 100 ms; 5000 fits but is
    // above 1000 and runs at 200, so 5 ms. Reading stops at the first character that is no digit:
    // "150abc" is 150, "1 50" and "1e3" are 1. A key that is not found gives the default of 100,
    // so 10 ms, whereas a key with an empty value gives 100 ms.
    static const std::vector<SpeedCase> cases = {
        {"slowest of the dialog", section_with("Speed=10"), 100},
        {"the default", section_with("Speed=100"), 10},
        {"the remainder dropped", section_with("Speed=150"), 6},
        {"fastest of the dialog", section_with("Speed=200"), 5},
        {"1", section_with("Speed=1"), 1000},
        {"1000", section_with("Speed=1000"), 1},
        {"0", section_with("Speed=0"), 100},
        {"negative", section_with("Speed=-5"), 100},
        {"just above 1000", section_with("Speed=1001"), 5},
        {"above 1000", section_with("Speed=5000"), 5},
        {"empty", section_with("Speed="), 100},
        {"blanks only", section_with("Speed=   \t "), 100},
        {"blanks around", section_with("  Speed  =  150  "), 6},
        {"plus sign", section_with("Speed=+150"), 100},
        {"minus sign", section_with("Speed=-150"), 100},
        {"two minus signs", section_with("Speed=--150"), 100},
        {"blank inside", section_with("Speed=1 50"), 1000},
        {"leading zeros", section_with("Speed=000150"), 6},
        {"largest 16-bit", section_with("Speed=32767"), 5},
        {"just past 16 bits signed", section_with("Speed=32768"), 100},
        {"wraps to 1", section_with("Speed=65537"), 1000},
        {"overflow by far", section_with("Speed=99999999999999999999"), 100},
        {"letters", section_with("Speed=fast"), 100},
        {"digits then letters", section_with("Speed=150abc"), 6},
        {"hexadecimal", section_with("Speed=0x96"), 100},
        {"exponent", section_with("Speed=1e3"), 1000},
        {"a million digits", section_with("Speed=" + std::string(1'000'000, '0') + "150"), 6},
        {"a million-byte line elsewhere",
         "[Other]\r\nJunk=" + std::string(1'000'000, 'x') + "\r\n" + section_with("Speed=150"), 6},
        {"no final newline", kHeader + "Speed=150", 6},
        {"LF endings", "[Screen Saver.Tavelo]\nSpeed=150\n", 6},
        {"CR endings: one long line", "[Screen Saver.Tavelo]\rSpeed=150\r", 10},
        {"NUL inside the value",
         section_with(std::string("Speed=15\0"
                                  "0",
                                  10)),
         66},
        {"NUL inside the key", section_with(std::string("Sp\0eed=150", 10)), 10},
        {"NUL bytes on a line of their own",
         std::string("\0\0\0\r\n", 5) + section_with("Speed=150"), 6},
        {"header without its bracket", "[Screen Saver.Tavelo\r\nSpeed=150\r\n", 6},
        {"header with trailing text", "[Screen Saver.Tavelo] old\r\nSpeed=150\r\n", 6},
        {"section twice: the first counts", section_with("Speed=150") + section_with("Speed=20"),
         6},
        {"key twice: the first counts", kHeader + "Speed=150\r\nSpeed=20\r\n", 6},
        {"key in another letter case", section_with("SPEED=150"), 6},
        {"commented out", section_with(";Speed=150"), 10},
        {"byte order mark before the header", "\xEF\xBB\xBF" + section_with("Speed=150"), 6},
    };
    return cases;
}

struct ProtectionCase {
    const char* what;
    // Only the text after "PWProtected="; the test puts the section and the key around it.
    std::string value;
    bool on;
};

// Any value that reads as non-zero switches protection on.
const std::vector<ProtectionCase>& protection_cases() {
    // The 16-bit reading applies here too: 65536 wraps to 0 and leaves protection off, while -1
    // stays non-zero and turns it on. "1abc" reads as 1, but "+1" and "yes" count as 0.
    static const std::vector<ProtectionCase> cases = {
        {"empty", "", false},
        {"blanks", "  ", false},
        {"one", "1", true},
        {"two", "2", true},
        {"minus one", "-1", true},
        {"wraps to zero", "65536", false},
        {"word", "yes", false},
        {"one and letters", "1abc", true},
        {"plus one", "+1", false},
        {"very long", std::string(100'000, '0') + "1", true},
        {"NUL first",
         std::string("\0"
                     "1",
                     2),
         false},
    };
    return cases;
}

RunResult run_saver(const Sandbox& box) {
    RunOptions options;
    // The key press is what ends the saver. One that ignored it would run into the timeout, which
    // the tests check before anything else.
    options.script = "wait 30\nkey a\n";
    options.module_args = {"/s"};
    options.timeout_seconds = 30;
    return box.run(options);
}

// The setup dialog opened over the file: the scroll bar and the check box as it shows them.
Json setup_dialog_dump(const Sandbox& box, RunResult* run) {
    RunOptions options;
    // Escape leaves the dialog without OK, so this run stores nothing and the file can still be
    // compared or used afterwards.
    options.script = "dump d.json\nkey Escape\n";
    options.timeout_seconds = 30;
    *run = box.run(options);
    return run->json("d.json");
}

const Json& control(const Json& dump, int id) {
    return tav::testing::control_in(dump, "Bremik Screen Saver Setup", id);
}

}  // namespace

TEST(BadValues, EveryShapeOfSpeedGivesADefinedTimerPeriod) {
    for (const SpeedCase& c : speed_cases()) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        box.write_control_ini(c.ini);
        const RunResult saver = run_saver(box);
        // ASSERT leaves the whole test at the first hang, so the remaining cases do not each wait
        // out their 30 seconds.
        ASSERT_FALSE(saver.timed_out) << saver.describe();
        EXPECT_EQ(saver.status, 0) << saver.describe();
        // The period is matched together with the arguments around it, so a period of 10 cannot
        // pass for 100 or 1000.
        EXPECT_TRUE(saver.trace.has("SetTimer(16, 1, " + std::to_string(c.period_ms) + ", NULL)"))
            << saver.describe();

        RunResult setup;
        const Json dump = setup_dialog_dump(box, &setup);
        ASSERT_FALSE(setup.timed_out);
        EXPECT_EQ(setup.status, 0) << setup.describe();
        // The third number is the thumb's position. It is held to the dialog's range of 10 to 200
        // even where the file's speed lies outside it, such as 1 or 1000.
        const std::vector<int> scroll = control(dump, 203)["scroll"].integers();
        ASSERT_EQ(scroll.size(), 3u) << setup.describe();
        EXPECT_GE(scroll[2], 10) << "the thumb stays on the bar";
        EXPECT_LE(scroll[2], 200) << "the thumb stays on the bar";
        // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both files on a failure, and some
        // are a million bytes long.
        EXPECT_TRUE(box.control_ini() == c.ini) << "reading changes nothing";
    }
}

TEST(BadValues, EveryShapeOfPWProtectedSwitchesProtectionOnOrOff) {
    for (const ProtectionCase& c : protection_cases()) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        // No password is stored, so the saver closes either way; protection shows in whether
        // it looks for a password first.
        box.write_control_ini(section_with("PWProtected=" + c.value));
        const RunResult saver = run_saver(box);
        ASSERT_FALSE(saver.timed_out) << saver.describe();
        EXPECT_EQ(saver.status, 0) << saver.describe();
        // The text stops after the key's name, so the match does not depend on the call's other
        // arguments. With protection off the call must be absent altogether.
        EXPECT_EQ(saver.trace.has("GetPrivateProfileString(\"Screen Saver.Tavelo\", \"Password\""),
                  c.on)
            << saver.describe();

        RunResult setup;
        const Json dump = setup_dialog_dump(box, &setup);
        EXPECT_EQ(setup.status, 0) << setup.describe();
        EXPECT_EQ(control(dump, 202)["checked"].boolean(), c.on) << setup.describe();
        EXPECT_EQ(control(dump, 201)["enabled"].boolean(), c.on) << "Set Password follows";

        // One click on the check box turns whatever was read the other way, and OK stores it.
        RunOptions toggle;
        toggle.script = "click #202\nkey Enter\n";
        toggle.timeout_seconds = 30;
        const RunResult toggled = box.run(toggle);
        EXPECT_EQ(toggled.status, 0) << toggled.describe();
        // No case starts out with the line expected here: "1" must become 0, and "65536" must
        // become 1. Finding it therefore proves that OK wrote the file.
        const std::string stored = c.on ? "PWProtected=0\r\n" : "PWProtected=1\r\n";
        EXPECT_NE(box.control_ini().find(stored), std::string::npos) << box.control_ini();
    }
}
