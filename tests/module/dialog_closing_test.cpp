// How the dialogs end and what they leave behind, as a Windows 3.1 user expects: Alt+F4 closes
// the window that holds the focus, whichever control that is, and the focus comes back to the
// control that opened a modal child, however the child was opened.
#include <gtest/gtest.h>

#include <string>

#include "support/tavelo_run.h"

using tav::testing::find_window;
using tav::testing::Json;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

constexpr const char* kSetup = "Bremik Screen Saver Setup";
constexpr const char* kChange = "Change Password";

bool focused(const Json& dump, const std::string& caption, int id) {
    return tav::testing::control_in(dump, caption, id)["focus"].boolean();
}

void store_protection(const Sandbox& box) {
    box.write_control_ini("[Screen Saver.Tavelo]\r\nPWProtected=1\r\n");
}

}  // namespace

TEST(AltF4, ClosesTheWindowThatHoldsTheFocusAsCancel) {
    struct Case {
        const char* what;
        std::string script;
        const char* gone;  // the window that Alt+F4 closed
        const char* left;  // the window still open after it; null when the run ended
    };
    const Case cases[] = {
        {"the setup dialog, focus on OK", "key Alt+F4\n", kSetup, nullptr},
        {"the setup dialog, focus on the check box", "key Tab\nkey Tab\nkey Alt+F4\n", kSetup,
         nullptr},
        {"the change-password dialog", "click #201\nkey Alt+F4\n", kChange, kSetup},
        {"a message box over it", "click #201\ntype a\nkey Enter\nkey Alt+F4\n",
         "Password Not Verified", kChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        store_protection(box);
        const std::string before = box.control_ini();
        RunResult r = box.run_script(c.left ? c.script + "dump d.json\nkey Escape\nkey Escape\n"
                                            : c.script);
        ASSERT_EQ(r.status, 0) << r.describe();
        if (c.left) {
            const Json d = r.json("d.json");
            EXPECT_EQ(find_window(d, c.gone), nullptr) << r.describe();
            EXPECT_NE(find_window(d, c.left), nullptr) << r.describe();
        }
        EXPECT_EQ(box.control_ini(), before) << "closing is Cancel: nothing is written";
    }
}

TEST(AltF4, OnThePasswordPromptCancelsItAndTheSaverRunsOn) {
    Sandbox box;
    box.write_control_ini("[Screen Saver.Tavelo]\r\nPWProtected=1\r\nPassword=x\r\n");
    RunResult r = box.run_script(
        "wait 100\nkey a\nwait 50\ndump a.json\nkey Alt+F4\nwait 100\ndump b.json\n"
        "key a\nwait 50\ntype x\nkey Enter\n",
        {"/s"});
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(find_window(r.json("a.json"), "Screen Saver Password"), nullptr) << r.describe();
    const Json b = r.json("b.json");
    EXPECT_EQ(find_window(b, "Screen Saver Password"), nullptr) << r.describe();
    EXPECT_NE(find_window(b, "Screen Saver.Tavelo"), nullptr) << "the saver runs on";
}

TEST(ModalChild, GivesTheFocusBackToTheControlThatHadIt) {
    struct Case {
        const char* what;
        const char* open;
        int focus;  // the control with the focus when the child opened
    };
    const Case cases[] = {
        {"a click", "click #201\n", 201},
        {"the keyboard", "key Tab\nkey Tab\nkey Space\n", 201},
        {"its mnemonic, which moves no focus", "key Alt+S\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        store_protection(box);
        RunResult r = box.run_script(std::string(c.open) +
                                     "dump a.json\nkey Escape\ndump b.json\nkey Escape\n");
        ASSERT_EQ(r.status, 0) << r.describe();
        EXPECT_NE(find_window(r.json("a.json"), kChange), nullptr) << r.describe();
        EXPECT_TRUE(focused(r.json("b.json"), kSetup, c.focus)) << r.describe();
    }
}
