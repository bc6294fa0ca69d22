// The setup dialog, the change-password dialog and the password prompt, driven from the outside
// through the keyboard and the mouse, and judged by dumps, the trace and CONTROL.INI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/tavelo_run.h"

using tav::testing::find_window;
using tav::testing::Json;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

constexpr const char* kSetup = "Bremik Screen Saver Setup";

const Json& control(const Json& dump, const std::string& caption, int id) {
    return tav::testing::control_in(dump, caption, id);
}

// Sets protection on and the password `password` through the setup dialog.
void set_password(const Sandbox& box, const std::string& password) {
    RunResult r = box.run_script("click #202\nclick #201\ntype " + password + "\nkey Tab\ntype " +
                                 password + "\nkey Enter\nclick #1\n");
    ASSERT_EQ(r.status, 0) << r.describe();
}

}  // namespace

TEST(SetupDialog, OpensFromTheProfileWithTheFocusOnOK) {
    Sandbox box;
    RunResult fresh = box.run_script("dump d.json\nkey Escape\n");
    ASSERT_EQ(fresh.status, 0) << fresh.describe();
    Json d = fresh.json("d.json");
    ASSERT_NE(find_window(d, kSetup), nullptr) << fresh.describe();
    EXPECT_EQ(control(d, kSetup, 203)["scroll"].integers(), (std::vector<int>{10, 200, 100}));
    EXPECT_FALSE(control(d, kSetup, 202)["checked"].boolean());
    EXPECT_FALSE(control(d, kSetup, 201)["enabled"].boolean());
    EXPECT_TRUE(control(d, kSetup, 1)["focus"].boolean());

    box.write_control_ini("[Screen Saver.Tavelo]\nPWProtected=1\nSpeed=200\n");
    RunResult stored = box.run_script("dump d.json\nkey Escape\n");
    Json s = stored.json("d.json");
    EXPECT_EQ(control(s, kSetup, 203)["scroll"].integers(), (std::vector<int>{10, 200, 200}));
    EXPECT_TRUE(control(s, kSetup, 202)["checked"].boolean());
    EXPECT_TRUE(control(s, kSetup, 201)["enabled"].boolean());
}

TEST(SetupDialog, OkWritesBothKeysInOrderAndCancelWritesNothing) {
    Sandbox box;
    RunResult ok = box.run_script("key Enter\n");
    ASSERT_EQ(ok.status, 0) << ok.describe();
    constexpr const char* kWrite = "WritePrivateProfileString(\"Screen Saver.Tavelo\", ";
    int protected_line = ok.trace.find(std::string(kWrite) + "\"PWProtected\", \"0\"");
    int speed_line = ok.trace.find(std::string(kWrite) + "\"Speed\", \"100\"");
    ASSERT_GE(protected_line, 0) << ok.describe();
    EXPECT_LT(protected_line, speed_line);
    const std::string written = box.control_ini();
    EXPECT_NE(written.find("PWProtected=0"), std::string::npos) << written;

    // Two clicks on the check box come back to where they were.
    RunResult twice = box.run_script("click #202\nclick #202\ndump d.json\nkey Enter\n");
    Json d = twice.json("d.json");
    EXPECT_FALSE(control(d, kSetup, 202)["checked"].boolean());
    EXPECT_FALSE(control(d, kSetup, 201)["enabled"].boolean());
    EXPECT_NE(box.control_ini().find("PWProtected=0"), std::string::npos);

    RunResult cancel = box.run_script("click #202\nkey Escape\n");
    EXPECT_EQ(cancel.status, 0);
    EXPECT_EQ(cancel.trace.find("WritePrivateProfileString("), -1);
    EXPECT_EQ(box.control_ini(), written);
}

TEST(SetupDialog, ScrollBarPartsMoveTheSpeed) {
    Sandbox box;
    RunResult probe = box.run_script("dump d.json\nkey Escape\n");
    std::vector<int> r = control(probe.json("d.json"), kSetup, 203)["rect"].integers();
    ASSERT_EQ(r.size(), 4u) << probe.describe();
    const int mid_y = (r[1] + r[3]) / 2, arrow = r[3] - r[1];
    struct Case {
        int x;
        int want;
    };
    const Case cases[] = {{r[2] - arrow / 2, 101},  // the right arrow button
                          {r[0] + arrow / 2, 99},   // the left arrow button
                          {r[2] - arrow - 2, 110},  // the shaft right of the thumb
                          {r[0] + arrow + 2, 90}};  // the shaft left of it
    for (const Case& c : cases) {
        RunResult run = box.run_script("click " + std::to_string(c.x) + " " +
                                       std::to_string(mid_y) + "\ndump d.json\nkey Escape\n");
        EXPECT_EQ(control(run.json("d.json"), kSetup, 203)["scroll"].integers(),
                  (std::vector<int>{10, 200, c.want}))
            << "click at " << c.x << "\n"
            << run.describe();
    }
    // Released far below the bar, the thumb has gone back and the speed stays.
    RunResult off = box.run_script("drag " + std::to_string((r[0] + r[2]) / 2) + " " +
                                   std::to_string(mid_y) + " " + std::to_string(r[0] + 10) + " " +
                                   std::to_string(mid_y + 8 * arrow) + "\nkey Enter\n");
    EXPECT_NE(box.control_ini().find("Speed=100"), std::string::npos) << off.describe();
    // Dragging the thumb to the right end and releasing it there gives the maximum.
    RunResult drag = box.run_script("drag " + std::to_string((r[0] + r[2]) / 2) + " " +
                                    std::to_string(mid_y) + " " + std::to_string(r[2] + 40) + " " +
                                    std::to_string(mid_y) + "\nkey Enter\n");
    EXPECT_NE(box.control_ini().find("Speed=200"), std::string::npos) << drag.describe();
}

TEST(SetupDialog, KeyboardReachesEveryTabStopAndMnemonic) {
    Sandbox box;
    RunResult r = box.run_script(
        "key Tab\ndump a.json\nkey Tab\ndump b.json\nkey Alt+P\ndump c.json\nkey Tab\n"
        "dump d.json\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_TRUE(control(r.json("a.json"), kSetup, 2)["focus"].boolean()) << "OK, then Cancel";
    EXPECT_TRUE(control(r.json("b.json"), kSetup, 202)["focus"].boolean())
        << "a disabled Set Password is skipped";
    EXPECT_TRUE(control(r.json("c.json"), kSetup, 202)["checked"].boolean()) << "Alt+P toggles";
    EXPECT_TRUE(control(r.json("d.json"), kSetup, 1)["focus"].boolean()) << "round to OK";
    EXPECT_EQ(r.trace.find("WritePrivateProfileString("), -1) << "Escape is Cancel";
}

TEST(SetupDialog, AFailedWriteIsReportedAndTheDialogStaysOpen) {
    Sandbox box;
    // A directory where the file should be: reading finds nothing, and every write fails.
    std::filesystem::create_directories(box.windows_dir() / "CONTROL.INI");
    RunResult r = box.run_script("key Enter\ndump d.json\nkey Enter\ndump e.json\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(find_window(r.json("d.json"), "Settings Not Saved"), nullptr) << r.describe();
    EXPECT_NE(find_window(r.json("e.json"), kSetup), nullptr) << "still open after the message";
}

TEST(ChangePassword, StoresTheEncodedPasswordAtOnce) {
    Sandbox box;
    set_password(box, "Secret");
    const std::string ini = box.control_ini();
    EXPECT_NE(ini.find("PWProtected=1"), std::string::npos) << ini;
    // The stored form of "Secret", as every machine stores it (see the encoding's known answers).
    EXPECT_NE(ini.find("Password=\xB2\x44\xF1\xF4\x53\xB4\r\n"), std::string::npos) << ini;

    // The next opening asks for the old password: wrong, then a mismatch, then right.
    RunResult r = box.run_script(
        "click #201\ndump a.json\ntype nope\nkey Enter\ndump b.json\nkey Enter\ndump b2.json\n"
        "type SECRET\nkey Tab\ntype one\nkey Tab\ntype two\nkey Enter\ndump c.json\nkey Enter\n"
        "dump d.json\nkey Escape\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    const Json a = r.json("a.json");
    EXPECT_TRUE(control(a, "Change Password", 201)["enabled"].boolean());
    EXPECT_TRUE(control(a, "Change Password", 201)["focus"].boolean());
    EXPECT_TRUE(control(a, "Change Password", 200)["enabled"].boolean()) << "its label too";
    EXPECT_NE(find_window(r.json("b.json"), "Invalid Password"), nullptr);
    EXPECT_EQ(control(r.json("b2.json"), "Change Password", 201)["text"].str(), "")
        << "a wrong old password is emptied";
    EXPECT_NE(find_window(r.json("c.json"), "Password Not Verified"), nullptr);
    const Json d = r.json("d.json");
    EXPECT_EQ(control(d, "Change Password", 201)["text"].str(), "******")
        << "old entry kept, masked";
    EXPECT_EQ(control(d, "Change Password", 202)["text"].str(), "");
    EXPECT_GE(r.trace.find("WinHelp("), 0) << "Cancel tells help to quit";
    EXPECT_EQ(box.control_ini(), ini) << "nothing written";
    for (const std::string& line : r.trace)
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

// A stored password of one character (stored as typed, too short to encode) is asked for like
// any other before it may be changed.
TEST(ChangePassword, AOneCharacterPasswordIsAskedForBeforeItChanges) {
    Sandbox box;
    set_password(box, "x");
    const std::string ini = box.control_ini();
    RunResult r = box.run_script(
        "click #201\ndump a.json\nkey Tab\ntype new\nkey Tab\ntype new\nkey Enter\n"
        "dump b.json\nkey Enter\nkey Escape\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_TRUE(control(r.json("a.json"), "Change Password", 201)["enabled"].boolean());
    EXPECT_NE(find_window(r.json("b.json"), "Invalid Password"), nullptr) << r.describe();
    EXPECT_EQ(box.control_ini(), ini) << "nothing written";
}

// Every password entry takes at most 20 characters, the longest password there is.
TEST(PasswordEntries, TakeAtMostTwentyCharacters) {
    Sandbox box;
    set_password(box, "Secret");
    const std::string typed = "type " + std::string(25, 'x') + "\n";
    const std::string masked(20, '*');
    RunResult change = box.run_script("click #201\n" + typed + "key Tab\n" + typed + "key Tab\n" +
                                      typed + "dump d.json\nkey Escape\nkey Escape\n");
    ASSERT_EQ(change.status, 0) << change.describe();
    const Json d = change.json("d.json");
    for (int id : {201, 202, 203})
        EXPECT_EQ(control(d, "Change Password", id)["text"].str(), masked) << "entry " << id;

    RunResult prompt = box.run_script("wait 100\nkey a\nwait 50\n" + typed +
                                          "dump p.json\nkey Escape\nwait 20\nkey a\nwait 50\n"
                                          "type secret\nkey Enter\n",
                                      {"/s"});
    ASSERT_EQ(prompt.status, 0) << prompt.describe();
    EXPECT_EQ(control(prompt.json("p.json"), "Screen Saver Password", 201)["text"].str(), masked);
}

TEST(PasswordPrompt, TheWholeJourney) {
    Sandbox box;
    set_password(box, "Secret");
    RunResult r = box.run_script(
        "wait 200\nkey a\nwait 50\ndump a.json\ntype wrong\nkey Enter\ndump b.json\nkey Enter\n"
        "dump b2.json\nkey Escape\nwait 200\ndump c.json\nkey a\nwait 50\ntype sEcReT\nkey Enter\n",
        {"/s"});
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(find_window(r.json("a.json"), "Screen Saver Password"), nullptr) << r.describe();
    EXPECT_NE(find_window(r.json("b.json"), "Invalid password"), nullptr);
    EXPECT_EQ(control(r.json("b2.json"), "Screen Saver Password", 201)["text"].str(), "")
        << "a wrong password is emptied";
    EXPECT_EQ(find_window(r.json("c.json"), "Screen Saver Password"), nullptr)
        << "cancelled: the saver runs on";
    EXPECT_EQ(r.trace.count("DialogBox("), 2);
    // The stored password is read afresh for each prompt, so that a change to the file counts.
    const int second = r.trace.find("DialogBox(", r.trace.find("DialogBox(") + 1);
    EXPECT_EQ(r.trace.count("GetPrivateProfileString(\"Screen Saver.Tavelo\", \"Password\"",
                            r.trace.find("DialogBox("), second),
              1)
        << "one read between the two prompts";
    const int first_end = r.trace.find("FreeProcInstance(", r.trace.find("DialogBox("));
    EXPECT_GE(r.trace.count("Polygon(", first_end, second), 10) << "it draws on after the cancel";
    int masked_reads = 0;  // the typed text read back: traced as one star a character
    for (const std::string& line : r.trace) {
        EXPECT_EQ(line.find("wrong"), std::string::npos) << line;
        EXPECT_EQ(line.find("sEcReT"), std::string::npos) << line;
        if (line.rfind("GetDlgItemText(", 0) == 0 &&
            line.find(", 201, \"*****\", 21) = 5") != std::string::npos)
            ++masked_reads;
    }
    EXPECT_EQ(masked_reads, 1) << "the wrong password's read, masked, with its buffer's size";
}

// The saver never erases its background: when the prompt goes, the shapes under it come back as
// they were. No time passes between the snapshots, so no tick draws in between.
TEST(PasswordPrompt, ACancelledPromptLeavesThePictureAsItWas) {
    Sandbox box;
    set_password(box, "Secret");
    RunResult r = box.run_script(
        "wait 3000\nsnapshot before.png\nkey a\nsnapshot prompt.png\nkey Escape\n"
        "snapshot after.png\nkey a\ntype secret\nkey Enter\n",
        {"/s"});
    ASSERT_EQ(r.status, 0) << r.describe();
    const tav::testing::Image before = r.png("before.png");
    EXPECT_NE(r.png("prompt.png").pixels, before.pixels) << "the prompt was on the screen";
    const tav::testing::Image after = r.png("after.png");
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    long changed = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        changed += after.pixels[i] != before.pixels[i];
    EXPECT_EQ(changed, 0) << "pixels that differ after the prompt has gone";
}

// When a cancelled prompt goes, the saver takes the cursor's place as the point that movements
// are measured from, on the screen's first column or row as anywhere else.
TEST(PasswordPrompt, AfterACancelMovementsCountFromWhereTheCursorThenIs) {
    struct Case {
        const char* during_prompt;
        const char* after;
    };
    const Case cases[] = {{"move 0 240", "move 30 240"}, {"move 320 0", "move 320 30"}};
    Sandbox box;
    set_password(box, "Secret");
    for (const Case& c : cases) {
        RunResult r = box.run_script(std::string("wait 100\nkey a\nwait 50\n") + c.during_prompt +
                                         "\nkey Escape\nwait 50\n" + c.after +
                                         "\nwait 50\ndump p.json\ntype secret\nkey Enter\n",
                                     {"/s"});
        EXPECT_EQ(r.status, 0) << c.during_prompt << r.describe();
        EXPECT_NE(find_window(r.json("p.json"), "Screen Saver Password"), nullptr)
            << c.during_prompt << ", then " << c.after << ": 30 pixels away asks again";
    }
}

TEST(PasswordPrompt, InputWhileThePromptIsOpenMakesNoSecondRequest) {
    Sandbox box;
    set_password(box, "Secret");
    RunResult r = box.run_script(
        "wait 100\nkey a\nwait 50\nclick 5 5\nmove 600 450\nfocus-lost\nfocus-back\nkey b\n"
        "wait 100\nkey Escape\nwait 50\nkey Escape\nwait 20\ntype secret\nkey Enter\n",
        {"/s"});
    EXPECT_EQ(r.status, 0) << r.describe();
    int prompt = r.trace.find("DialogBox(");
    int ended = r.trace.find("FreeProcInstance(", prompt);
    ASSERT_GE(prompt, 0) << r.describe();
    ASSERT_GT(ended, prompt);
    EXPECT_EQ(r.trace.count("PostMessage(16, WM_USER+200", prompt, ended), 0)
        << "a close request while the prompt is open";
    EXPECT_GE(r.trace.find("Polygon(", prompt), 0) << "the saver ticks on under the prompt";
    EXPECT_LT(r.trace.find("Polygon(", prompt), ended);
}

TEST(ChangePassword, EmptyEntriesStoreNoPasswordAndHelpIsAskedFor) {
    Sandbox box;
    set_password(box, "ab");
    // Old password right, both new entries left empty, Help first: an empty value is stored,
    // help is asked for topic 9000 and not told to quit on OK. The help window is the active
    // one then, so OK is clicked where a probe found it.
    RunResult probe = box.run_script("click #201\ndump p.json\nkey Escape\nkey Escape\n");
    const std::vector<int> ok =
        control(probe.json("p.json"), "Change Password", 1)["rect"].integers();
    ASSERT_EQ(ok.size(), 4u) << probe.describe();
    const std::string click_ok = "click " + std::to_string((ok[0] + ok[2]) / 2) + " " +
                                 std::to_string((ok[1] + ok[3]) / 2) + "\n";
    RunResult r = box.run_script("click #201\ntype AB\nclick #204\n" + click_ok + "click #1\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_GE(r.trace.find("WinHelp("), 0);
    bool context = false, quit = false;
    for (const std::string& line : r.trace) {
        if (line.find("\"CONTROL.HLP\", 1, 9000)") != std::string::npos) context = true;
        if (line.find("\"CONTROL.HLP\", 2, 0)") != std::string::npos) quit = true;
    }
    EXPECT_TRUE(context) << r.describe();
    EXPECT_FALSE(quit);
    const std::string ini = box.control_ini();
    EXPECT_NE(ini.find("Password=\r\n"), std::string::npos) << ini;

    // With no password stored, the old-password entry is greyed and stays so.
    RunResult again = box.run_script("click #201\ndump d.json\nkey Escape\nkey Escape\n");
    EXPECT_FALSE(control(again.json("d.json"), "Change Password", 201)["enabled"].boolean());
    EXPECT_FALSE(control(again.json("d.json"), "Change Password", 200)["enabled"].boolean());
    EXPECT_TRUE(control(again.json("d.json"), "Change Password", 202)["focus"].boolean());
}

TEST(ChangePassword, ASingleSpaceIsRefusedAndBlanksThatReadBackProtect) {
    // A single space is the one password whose stored form the profile would trim to nothing.
    Sandbox box;
    RunResult r = box.run_script(
        "click #202\nclick #201\ntype  \nkey Tab\ntype  \nkey Enter\ndump a.json\nkey Enter\n"
        "dump b.json\nkey Escape\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(find_window(r.json("a.json"), "Password Not Accepted"), nullptr) << r.describe();
    const Json b = r.json("b.json");
    EXPECT_EQ(control(b, "Change Password", 202)["text"].str(), "") << "the entries are emptied";
    EXPECT_EQ(control(b, "Change Password", 203)["text"].str(), "");
    EXPECT_EQ(box.control_ini().find("Password="), std::string::npos) << box.control_ini();

    // Two spaces are stored in a form that reads back, and the saver asks for them.
    set_password(box, "  ");
    RunResult saver = box.run_script(
        "wait 100\nkey a\nwait 50\ndump p.json\ntype  \ntype  \nkey Enter\n", {"/s"});
    EXPECT_EQ(saver.status, 0) << saver.describe();
    EXPECT_NE(find_window(saver.json("p.json"), "Screen Saver Password"), nullptr)
        << saver.describe();
}

// Every message box sounds its icon's kind (the exclamation: 48) as it opens and stands in the
// middle of the screen, whichever dialog owns it; on a screen too small for it, it keeps its
// top left corner on the screen.
TEST(MessageBoxes, BeepAndStandInTheMiddleOfTheScreen) {
    const struct {
        const char* caption;
        std::vector<std::string> options;
        bool protect;        // a password set first
        bool unwritable;     // CONTROL.INI cannot be written
        std::string script;  // ends with the box open; Enter closes it, Escapes end the run
        std::string end;
    } cases[] = {
        {"Invalid Password",
         {},
         true,
         false,
         "click #201\ntype nope\nkey Enter\n",
         "key Escape\nkey Escape\n"},
        {"Password Not Verified",
         {},
         false,
         false,
         "click #202\nclick #201\ntype one\nkey Tab\ntype two\nkey Enter\n",
         "key Escape\nkey Escape\n"},
        {"Password Not Accepted",
         {},
         false,
         false,
         "click #202\nclick #201\ntype  \nkey Tab\ntype  \nkey Enter\n",
         "key Escape\nkey Escape\n"},
        {"Settings Not Saved", {}, false, true, "key Enter\n", "key Escape\n"},
        {"Settings Not Saved", {"--screen=200x120"}, false, true, "key Enter\n", "key Escape\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.options.empty() ? "" : " " + c.options[0]));
        Sandbox box;
        if (c.protect) set_password(box, "Secret");
        if (c.unwritable) std::filesystem::create_directories(box.windows_dir() / "CONTROL.INI");
        tav::testing::RunOptions options;
        options.script = c.script + "dump m.json\nkey Enter\n" + c.end;
        options.options = c.options;
        RunResult r = box.run(options);
        ASSERT_EQ(r.status, 0) << r.describe();
        const Json m = r.json("m.json");
        const Json* found = find_window(m, c.caption);
        ASSERT_NE(found, nullptr) << r.describe();
        const std::vector<int> rect = (*found)["rect"].integers();
        const std::vector<int> screen = m["screen"].integers();
        if (rect[2] - rect[0] <= screen[0] && rect[3] - rect[1] <= screen[1]) {
            EXPECT_LE(std::abs(rect[0] + rect[2] - screen[0]), 1) << "left and right margins";
            EXPECT_LE(std::abs(rect[1] + rect[3] - screen[1]), 1) << "top and bottom margins";
        } else {
            EXPECT_EQ(rect[0], 0) << "a box wider than the screen starts at its left edge";
            EXPECT_GE(rect[1], 0);
        }
        EXPECT_EQ(m["beeps"].integers(), (std::vector<int>{48}));
    }
}

// While the system-modal prompt is up, another program asking for the activation changes
// nothing: the prompt stays the active window and takes the keys.
TEST(PasswordPrompt, KeepsTheActivationWhenAnotherProgramAsksForIt) {
    Sandbox box;
    set_password(box, "Secret");
    RunResult r = box.run_script(
        "wait 100\nkey a\nwait 50\nfocus-lost\ndump a.json\ntype wrong\nkey Enter\nfocus-lost\n"
        "dump b.json\nkey Enter\nfocus-back\ntype secret\nkey Enter\n",
        {"/s"});
    EXPECT_EQ(r.status, 0) << r.describe();
    const Json a = r.json("a.json"), b = r.json("b.json");
    const Json* prompt = find_window(a, "Screen Saver Password");
    ASSERT_NE(prompt, nullptr) << r.describe();
    EXPECT_TRUE((*prompt)["active"].boolean());
    const Json* invalid = find_window(b, "Invalid password");
    ASSERT_NE(invalid, nullptr) << "the keys still reached the prompt\n" << r.describe();
    EXPECT_TRUE((*invalid)["active"].boolean()) << "its message box keeps it too";
    EXPECT_EQ(b["beeps"].integers(), (std::vector<int>{48}));
}

// Each window gives the pointer the cursor of its class as the pointer moves over it: the saver
// hides it, the prompt shows the arrow, its edit field the I-beam and its buttons the arrow;
// the saver, which the prompt has disabled, shows the arrow too until the prompt is gone.
TEST(PasswordPrompt, ThePointerTakesTheCursorOfTheWindowUnderIt) {
    Sandbox box;
    set_password(box, "Secret");
    const char* kPrompt = "Screen Saver Password";
    RunResult first =
        box.run_script("wait 200\nkey a\nwait 50\ndump p.json\ntype Secret\nkey Enter\n", {"/s"});
    ASSERT_EQ(first.status, 0) << first.describe();
    const Json p = first.json("p.json");
    ASSERT_NE(find_window(p, kPrompt), nullptr) << first.describe();
    const std::vector<int> dialog = (*find_window(p, kPrompt))["rect"].integers();
    const auto middle_of = [&](int id) {
        const std::vector<int> r = control(p, kPrompt, id)["rect"].integers();
        return std::to_string((r[0] + r[2]) / 2) + " " + std::to_string((r[1] + r[3]) / 2);
    };
    const struct {
        const char* what;
        std::string where;
        const char* shape;
    } cases[] = {
        {"the saver, which woke", "move 300 220\nmove 100 100\nwait 50\n", "none"},
        {"the prompt's caption",
         "move " + std::to_string((dialog[0] + dialog[2]) / 2) + " " +
             std::to_string(dialog[1] + 10) + "\n",
         "arrow"},
        {"the password field", "move " + middle_of(201) + "\n", "ibeam"},
        {"OK", "move " + middle_of(1) + "\n", "arrow"},
        {"the disabled saver", "move 100 100\n", "arrow"},
        {"the saver after a cancel", "key Escape\nwait 100\nmove 120 120\n", "none"},
    };
    std::string script = "wait 200\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        script += cases[i].where + "dump " + std::to_string(i) + ".json\n";
    RunResult r = box.run_script(script + "key a\nwait 50\ntype Secret\nkey Enter\n", {"/s"});
    ASSERT_EQ(r.status, 0) << r.describe();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(r.json(std::to_string(i) + ".json")["cursor_shape"].str(), cases[i].shape);
    }
}

// Alt and a letter that no control marks beeps; one that a control marks does its work in
// silence.
TEST(SetupDialog, AltAndALetterThatNothingHasBeeps) {
    Sandbox box;
    const struct {
        const char* keys;
        std::vector<int> beeps;
    } cases[] = {{"key Alt+z\n", {0}}, {"key Alt+p\n", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        RunResult r = box.run_script(std::string(c.keys) + "dump d.json\nkey Escape\n");
        ASSERT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(r.json("d.json")["beeps"].integers(), c.beeps);
    }
}
