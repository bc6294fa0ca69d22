// The system menu and moving windows, as on Windows 3.1: a click on the caption's box or
// Alt+Space opens the menu of a modal dialog (Move and Close; Restore, Size, Minimize and
// Maximize greyed); arrows, mnemonics, Enter and Escape work in it; a click outside closes it; a
// double click on the box closes the window. Move takes the arrow keys, Enter and Escape, and
// dragging the caption moves the window too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tavelo_run.h"

using tav::testing::find_window;
using tav::testing::Json;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

constexpr const char* kSetup = "Bremik Screen Saver Setup";
constexpr int kMove = 0xF010, kClose = 0xF060, kRestore = 0xF120;

// The first window of a dump is the topmost: the open menu, when there is one.
const Json& top_window(const Json& dump) { return dump["windows"][0]; }

bool menu_open(const Json& dump) { return top_window(dump)["class"].str() == "#32768"; }

const Json& menu_item(const Json& dump, int command) {
    return tav::testing::control_in(dump, "", command);
}

std::vector<int> setup_rect(const Json& dump) {
    const Json* w = find_window(dump, kSetup);
    return w ? (*w)["rect"].integers() : std::vector<int>{};
}

// The middle of the setup dialog's system-menu box and of its caption, from a first dump.
struct Frame {
    int box_x, box_y, caption_x;
};

Frame frame_of(const Sandbox& box) {
    RunResult r = box.run_script("dump f.json\nkey Escape\n");
    std::vector<int> rect = setup_rect(r.json("f.json"));
    EXPECT_EQ(rect.size(), 4u) << r.describe();
    if (rect.size() != 4) return {};
    return {rect[0] + 4 + 9, rect[1] + 4 + 9, (rect[0] + rect[2]) / 2};
}

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

}  // namespace

TEST(SystemMenu, OpensWithTheItemsOfAModalDialogAndClosesWithoutACommand) {
    Sandbox box;
    const Frame f = frame_of(box);
    struct Case {
        const char* what;
        std::string open;
        std::string close;
        bool first_highlighted;  // opened from the keyboard
    };
    const Case cases[] = {
        {"a click on the box, Escape", "click " + at(f.box_x, f.box_y) + "\n", "key Escape\n", false},
        {"Alt+Space, Escape", "key Alt+Space\n", "key Escape\n", true},
        {"a click on the box, a click elsewhere", "click " + at(f.box_x, f.box_y) + "\n",
         "click 600 400\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = box.run_script(c.open + "dump a.json\n" + c.close + "dump b.json\nkey Escape\n");
        ASSERT_EQ(r.status, 0) << r.describe();
        const Json a = r.json("a.json");
        ASSERT_TRUE(menu_open(a)) << r.describe();
        EXPECT_TRUE(menu_item(a, kMove)["enabled"].boolean());
        EXPECT_TRUE(menu_item(a, kClose)["enabled"].boolean());
        for (int greyed : {kRestore, 0xF000, 0xF020, 0xF030})
            EXPECT_FALSE(menu_item(a, greyed)["enabled"].boolean()) << greyed;
        EXPECT_EQ(menu_item(a, kRestore)["focus"].boolean(), c.first_highlighted);
        EXPECT_EQ(menu_item(a, kClose)["text"].str(), "&Close");
        const Json b = r.json("b.json");
        EXPECT_FALSE(menu_open(b));
        EXPECT_TRUE(find_window(b, kSetup) && (*find_window(b, kSetup))["active"].boolean());
    }
}

TEST(SystemMenu, CloseByMnemonicArrowsAndDoubleClickEndsTheDialogAsCancel) {
    Sandbox box;
    const Frame f = frame_of(box);
    const std::string click_box = "click " + at(f.box_x, f.box_y) + "\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"the mnemonic C", "key Alt+Space\nkey c\n"},
        {"up from Restore to Close, Enter", "key Alt+Space\nkey Up\nkey Enter\n"},
        {"a double click on the box", click_box + click_box},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = box.run_script("click #202\n" + c.script);
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(box.control_ini(), "") << "closing is Cancel: nothing is written";
    }
    // Two clicks further apart open the menu and close it again.
    RunResult slow = box.run_script(click_box + "wait 600\n" + click_box + "dump d.json\nkey Escape\n");
    EXPECT_EQ(slow.status, 0) << slow.describe();
    EXPECT_NE(find_window(slow.json("d.json"), kSetup), nullptr) << slow.describe();
}

TEST(SystemMenu, MoveTakesTheArrowsAndDraggingTheCaptionMovesTheWindow) {
    Sandbox box;
    const Frame f = frame_of(box);
    RunResult r = box.run_script(
        "dump a.json\nkey Alt+Space\nkey m\nkey Right\nkey Right\nkey Down\nkey Enter\n"
        "dump b.json\nkey Alt+Space\nkey m\nkey Left\nkey Escape\ndump c.json\n"
        "drag " + at(f.caption_x, f.box_y) + " " + at(f.caption_x + 50, f.box_y + 30) +
        "\ndump d.json\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::vector<int> a = setup_rect(r.json("a.json"));
    ASSERT_EQ(a.size(), 4u);
    const auto moved = [&a](int dx, int dy) {
        return std::vector<int>{a[0] + dx, a[1] + dy, a[2] + dx, a[3] + dy};
    };
    EXPECT_EQ(setup_rect(r.json("b.json")), moved(16, 8)) << "two steps right, one down, kept";
    EXPECT_EQ(setup_rect(r.json("c.json")), moved(16, 8)) << "Escape puts it back";
    EXPECT_EQ(setup_rect(r.json("d.json")), moved(66, 38)) << "the caption dragged";
    EXPECT_EQ(tav::testing::control_in(r.json("d.json"), kSetup, 1)["rect"].integers()[0],
              tav::testing::control_in(r.json("a.json"), kSetup, 1)["rect"].integers()[0] + 66)
        << "the controls go with it";
}
