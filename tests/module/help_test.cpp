// Help from the change-password dialog: the Help button opens a help window of the system's own
// beside the dialog, with the password topic's text scrolling in it; Escape, its Close button
// and the dialog's Cancel (which tells help to quit) close it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tavelo_run.h"

using tav::testing::control_in;
using tav::testing::find_window;
using tav::testing::Json;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

constexpr const char* kHelp = "Changing the Screen Saver Password";
constexpr const char* kChange = "Change Password";
// Control 201 of the setup dialog opens the change-password dialog, and 204 there is its Help
// button; the order matters because the second click needs the first one's dialog.
constexpr const char* kOpenHelp = "click #201\nclick #204\n";

// Turns a dumped rectangle (left, top, right, bottom) into the "x y" that a click takes: {10, 20,
// 50, 40} gives "30 30". Without four values it gives "0 0", so the script line stays well formed
// and the checks after it report the failure.
std::string middle_of(const Json& control) {
    const std::vector<int> r = control["rect"].integers();
    if (r.size() != 4) return "0 0";
    return std::to_string((r[0] + r[2]) / 2) + " " + std::to_string((r[1] + r[3]) / 2);
}

}  // namespace

TEST(Help, OpensBesideTheDialogWithThePasswordTopicAndScrolls) {
    Sandbox box;
    // With protection off, the setup dialog's button 201 is disabled and the dialog that offers
    // help could not be opened.
    box.write_control_ini("[Screen Saver.Tavelo]\r\nPWProtected=1\r\n");
    // The three Escapes close the help window, the change-password dialog and the setup dialog, in
    // that order.
    RunResult r = box.run_script(std::string(kOpenHelp) +
                                 "dump a.json\nkey End\ndump b.json\nkey Escape\nkey Escape\n"
                                 "key Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    const Json a = r.json("a.json");
    ASSERT_NE(find_window(a, kHelp), nullptr) << r.describe();
    EXPECT_TRUE((*find_window(a, kHelp))["active"].boolean());
    EXPECT_NE(find_window(a, kChange), nullptr) << "the dialog stays open";
    EXPECT_NE(control_in(a, kHelp, 100)["text"].str().find("Retype New Password"),
              std::string::npos);
    EXPECT_TRUE(control_in(a, kHelp, 100)["focus"].boolean());
    // The three numbers are minimum, maximum and position, so the text must start at position 0
    // and have a maximum above it.
    const std::vector<int> top = control_in(a, kHelp, 1)["scroll"].integers();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[2], 0);
    EXPECT_GT(top[1], 0) << "the text is longer than its box";
    const std::vector<int> end = control_in(r.json("b.json"), kHelp, 1)["scroll"].integers();
    ASSERT_EQ(end.size(), 3u);
    EXPECT_EQ(end[2], end[1]) << "End scrolls to the end";
}

TEST(Help, ClosesOnEscapeOnCloseAndWhenTheDialogIsCancelled) {
    Sandbox box;
    box.write_control_ini("[Screen Saver.Tavelo]\r\nPWProtected=1\r\n");
    // Help is the active window once open, so the dialog's Cancel is clicked by position; this run
    // only collects the rectangles.
    RunResult probe = box.run_script(std::string(kOpenHelp) +
                                     "dump p.json\nkey Escape\n"
                                     "key Escape\nkey Escape\n");
    const Json p = probe.json("p.json");
    const struct {
        const char* what;
        std::string close;
        // Whether the change-password dialog should still be open after the step.
        bool dialog_left;
    } cases[] = {
        {"Escape", "key Escape\n", true},
        {"the Close button", "click " + middle_of(control_in(p, kHelp, 2)) + "\n", true},
        {"Cancel in the dialog", "click " + middle_of(control_in(p, kChange, 2)) + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two Escapes close both remaining dialogs; after Cancel only the setup dialog is left for
        // them.
        RunResult r = box.run_script(std::string(kOpenHelp) + c.close +
                                     "dump d.json\nkey Escape\nkey Escape\n");
        ASSERT_EQ(r.status, 0) << r.describe();
        const Json d = r.json("d.json");
        EXPECT_EQ(find_window(d, kHelp), nullptr) << r.describe();
        EXPECT_EQ(find_window(d, kChange) != nullptr, c.dialog_left) << r.describe();
    }
}
