// The dialogs under a user's hands, as on Windows 3.1: Alt+F4 closes the window that holds the
// focus, whichever control that is; the focus comes back to the control that opened a modal
// child, however the child was opened, and a click on the disabled owner brings the child
// forward; a focused edit's caret and a focused scroll bar's thumb blink at the caret blink time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/tavelo_run.h"

using tav::testing::find_window;
using tav::testing::Image;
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

// The bounds [left, top, right, bottom] of the pixels in which two pictures differ; empty when
// they are the same.
std::vector<int> difference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return {-1};
    std::vector<int> box;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            if (box.empty()) box = {x, y, x + 1, y + 1};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                   std::max(box[3], y + 1)};
        }
    }
    return box;
}

bool inside(const std::vector<int>& inner, const std::vector<int>& outer) {
    return inner.size() == 4 && outer.size() == 4 && inner[0] >= outer[0] && inner[1] >= outer[1] &&
           inner[2] <= outer[2] && inner[3] <= outer[3];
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
        RunResult r =
            box.run_script(c.left ? c.script + "dump d.json\nkey Escape\nkey Escape\n" : c.script);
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

TEST(Blink, TheCaretAndAFocusedScrollBarsThumbBlinkEvery530Ms) {
    struct Case {
        const char* what;
        const char* focus;  // the input that puts the focus on the control
        const char* caption;
        int id;
    };
    const Case cases[] = {
        {"the speed bar, reached by the arrow keys", "key Tab\nkey Tab\nkey Tab\nkey Down\n",
         kSetup, 203},
        {"the caret of the new password", "click #201\n", kChange, 202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        store_protection(box);
        RunResult r = box.run_script(std::string(c.focus) +
                                     "dump d.json\nsnapshot a.png\nwait 529\nsnapshot b.png\n"
                                     "wait 1\nsnapshot c.png\nwait 530\nsnapshot d.png\n"
                                     "key Escape\nkey Escape\n");
        ASSERT_EQ(r.status, 0) << r.describe();
        const Json dump = r.json("d.json");
        const Json& control = tav::testing::control_in(dump, c.caption, c.id);
        ASSERT_TRUE(control["focus"].boolean()) << r.describe();
        const Image a = r.png("a.png");
        const std::vector<int> hidden = difference(a, r.png("c.png"));
        EXPECT_TRUE(difference(a, r.png("b.png")).empty()) << "shown for the whole first period";
        EXPECT_FALSE(hidden.empty()) << "hidden after 530 ms";
        EXPECT_TRUE(inside(hidden, control["rect"].integers())) << "only the control changes";
        EXPECT_TRUE(difference(a, r.png("d.png")).empty()) << "shown again after 1060 ms";
    }
}

TEST(ModalChild, AClickOnItsDisabledOwnerBringsItForward) {
    Sandbox box;
    store_protection(box);
    RunResult probe = box.run_script("click #201\ndump p.json\nkey Escape\nkey Escape\n");
    const Json p = probe.json("p.json");
    const Json* setup = find_window(p, kSetup);
    ASSERT_NE(setup, nullptr) << probe.describe();
    const std::vector<int> r = (*setup)["rect"].integers();
    ASSERT_EQ(r.size(), 4u);
    // The setup dialog's left edge, which the change-password dialog leaves uncovered.
    const std::string owner_point =
        std::to_string(r[0] + 8) + " " + std::to_string((r[1] + r[3]) / 2);
    // Help takes the activation first; the click on the disabled owner gives it to the dialog.
    RunResult run = box.run_script("click #201\nclick #204\ndump a.json\nclick " + owner_point +
                                   "\ndump b.json\nkey Escape\nkey Escape\n");
    ASSERT_EQ(run.status, 0) << run.describe();
    const Json a = run.json("a.json"), b = run.json("b.json");
    ASSERT_NE(find_window(a, kChange), nullptr) << run.describe();
    EXPECT_FALSE((*find_window(a, kChange))["active"].boolean());
    ASSERT_NE(find_window(b, kChange), nullptr) << run.describe();
    EXPECT_TRUE((*find_window(b, kChange))["active"].boolean()) << run.describe();
    EXPECT_FALSE((*find_window(b, kSetup))["enabled"].boolean()) << "the owner stays disabled";
}
