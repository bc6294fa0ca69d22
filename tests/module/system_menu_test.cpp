// The system menu and moving windows, as on Windows 3.1: a click on the caption's box or
// Alt+Space opens the menu of a dialog (Move and Close); arrows, mnemonics, Enter and Escape
// work in it; a click outside closes it; a double click on the box closes the window. Move and
// a drag of the caption show a grey outline of the window that follows the keys or the
// pointer; the window goes there only at the end, and Escape leaves it where it was. The outline
// inverts every other pixel of what lies under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/tavelo_run.h"

using tav::testing::find_window;
using tav::testing::Json;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

constexpr const char* kSetup = "Bremik Screen Saver Setup";
constexpr int kMove = 0xF010, kClose = 0xF060;

// The first window of a dump is the topmost: the open menu, when there is one.
const Json& top_window(const Json& dump) { return dump["windows"][0]; }

bool menu_open(const Json& dump) { return top_window(dump)["class"].str() == "#32768"; }

const Json& menu_item(const Json& dump, int command) {
    return tav::testing::control_in(dump, "", command);
}

std::vector<int> menu_commands(const Json& dump) {
    std::vector<int> ids;
    const Json& items = top_window(dump)["controls"];
    for (size_t i = 0; i < items.size(); ++i) ids.push_back(items[i]["id"].integer());
    return ids;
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

// The place of the move's outline: the bounds of its windows; empty when there is none.
std::vector<int> outline_rect(const Json& dump) {
    std::vector<int> r;
    const Json& windows = dump["windows"];
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]["class"].str() != "#outline") continue;
        const std::vector<int> w = windows[i]["rect"].integers();
        if (r.empty()) r = w;
        r = {std::min(r[0], w[0]), std::min(r[1], w[1]), std::max(r[2], w[2]),
             std::max(r[3], w[3])};
    }
    return r;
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
        std::string end;         // what closes the dialog then
    };
    // Escape leaves the dialog in menu mode, which a second Escape ends.
    const std::string twice = "key Escape\nkey Escape\n";
    const Case cases[] = {
        {"a click on the box, Escape", "click " + at(f.box_x, f.box_y) + "\n", "key Escape\n",
         false, twice},
        {"Alt+Space, Escape", "key Alt+Space\n", "key Escape\n", true, twice},
        {"a click on the box, a click elsewhere", "click " + at(f.box_x, f.box_y) + "\n",
         "click 600 400\n", false, "key Escape\n"},
        {"F10 alone, Down, Escape", "key F10\nkey Down\n", "key Escape\n", true, twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = box.run_script(c.open + "dump a.json\n" + c.close + "dump b.json\n" + c.end);
        ASSERT_EQ(r.status, 0) << r.describe();
        const Json a = r.json("a.json");
        ASSERT_TRUE(menu_open(a)) << r.describe();
        EXPECT_EQ(menu_commands(a), (std::vector<int>{kMove, kClose}));
        EXPECT_TRUE(menu_item(a, kMove)["enabled"].boolean());
        EXPECT_TRUE(menu_item(a, kClose)["enabled"].boolean());
        EXPECT_EQ(menu_item(a, kMove)["focus"].boolean(), c.first_highlighted);
        EXPECT_EQ(menu_item(a, kClose)["text"].str(), "&Close");
        const Json b = r.json("b.json");
        EXPECT_FALSE(menu_open(b));
        EXPECT_TRUE(find_window(b, kSetup) && (*find_window(b, kSetup))["active"].boolean());
    }
}

// F10 (or Alt) alone puts the dialog into menu mode: its system-menu box is highlighted, a key
// that opens no menu beeps, and Escape leaves the mode with the dialog still open.
TEST(SystemMenu, F10AloneHighlightsTheBoxUntilEscape) {
    Sandbox box;
    const Frame f = frame_of(box);
    RunResult r = box.run_script(
        "snapshot a.png\nkey F10\nsnapshot b.png\nkey x\nkey Escape\n"
        "snapshot c.png\ndump c.json\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    const tav::testing::Image a = r.png("a.png"), b = r.png("b.png"), c = r.png("c.png");
    // A corner of the box: grey, inverted while the mode lasts.
    const int x = f.box_x - 7, y = f.box_y - 7;
    EXPECT_EQ(b.at(x, y), a.at(x, y) ^ 0xFFFFFFu);
    EXPECT_EQ(c.at(x, y), a.at(x, y));
    const Json dump = r.json("c.json");
    EXPECT_FALSE(menu_open(dump));
    ASSERT_NE(find_window(dump, kSetup), nullptr) << "Escape left the mode, not the dialog";
    EXPECT_EQ(dump["beeps"].integers(), (std::vector<int>{0}));
}

// After Alt+Space, Escape first closes the menu and leaves its box highlighted in menu mode; a
// second Escape leaves menu mode, and only a third reaches the dialog, which it cancels. While
// the menu is open its box is shown inverted too.
TEST(SystemMenu, EachEscapeUndoesOneStepFromTheOpenMenu) {
    Sandbox box;
    const Frame f = frame_of(box);
    RunResult r = box.run_script(
        "snapshot a.png\nkey Alt+Space\nsnapshot 0.png\ndump 0.json\n"
        "key Escape\nsnapshot 1.png\ndump 1.json\n"
        "key Escape\nsnapshot 2.png\ndump 2.json\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(box.control_ini(), "") << "the third Escape is the dialog's Cancel";
    const tav::testing::Image a = r.png("a.png");
    const int x = f.box_x - 7, y = f.box_y - 7;  // a corner of the box, grey
    const struct {
        const char* what;
        bool menu;
        bool box_inverted;
    } steps[] = {{"Alt+Space", true, true}, {"one Escape", false, true}, {"two", false, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].what);
        const Json dump = r.json(std::to_string(i) + ".json");
        EXPECT_EQ(menu_open(dump), steps[i].menu);
        EXPECT_NE(find_window(dump, kSetup), nullptr);
        EXPECT_EQ(r.png(std::to_string(i) + ".png").at(x, y),
                  steps[i].box_inverted ? a.at(x, y) ^ 0xFFFFFFu : a.at(x, y));
    }
}

// Every dialog of the program, message boxes and the password prompt among them, has the menu
// of a dialog: Move and Close.
TEST(SystemMenu, EveryDialogHasMoveAndCloseOnly) {
    const struct {
        const char* caption;
        std::vector<std::string> module_args;
        std::string before;  // the script that opens the dialog
        std::string after;   // the script that ends the run from there
    } cases[] = {
        {kSetup, {}, "", "key Escape\n"},
        {"Change Password", {}, "click #202\nclick #201\n", "key Escape\nkey Escape\n"},
        {"Password Not Accepted",
         {},
         "click #202\nclick #201\ntype  \nkey Tab\ntype  \nkey Enter\n",
         "key Enter\nkey Escape\nkey Escape\n"},
        {"Screen Saver Password", {"/s"}, "wait 100\nkey a\nwait 50\n", "type secret\nkey Enter\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        Sandbox box;
        if (!c.module_args.empty()) {
            RunResult set = box.run_script(
                "click #202\nclick #201\ntype secret\nkey Tab\n"
                "type secret\nkey Enter\nclick #1\n");
            ASSERT_EQ(set.status, 0) << set.describe();
        }
        RunResult r = box.run_script(
            c.before + "key Alt+Space\ndump a.json\nkey Escape\nkey Escape\n" + c.after,
            c.module_args);
        EXPECT_EQ(r.status, 0) << r.describe();
        const Json a = r.json("a.json");
        ASSERT_TRUE(menu_open(a)) << r.describe();
        EXPECT_EQ(menu_commands(a), (std::vector<int>{kMove, kClose}));
        // The menu hangs from the box of the dialog that it belongs to.
        const Json* dialog = find_window(a, c.caption);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(top_window(a)["rect"].integers()[0], (*dialog)["rect"].integers()[0] + 4);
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
        {"up from Move round to Close, Enter", "key Alt+Space\nkey Up\nkey Enter\n"},
        {"a double click on the box", click_box + click_box},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = box.run_script("click #202\n" + c.script);
        EXPECT_EQ(r.status, 0) << r.describe();
        EXPECT_EQ(box.control_ini(), "") << "closing is Cancel: nothing is written";
    }
    // Two clicks further apart open the menu and close it again.
    RunResult slow =
        box.run_script(click_box + "wait 600\n" + click_box + "dump d.json\nkey Escape\n");
    EXPECT_EQ(slow.status, 0) << slow.describe();
    EXPECT_NE(find_window(slow.json("d.json"), kSetup), nullptr) << slow.describe();
}

// Keyboard Move and a drag of the caption: the outline follows the keys or the pointer, the
// dialog stays where it is, and it goes where the outline stands only on Enter or on release.
TEST(SystemMenu, MoveAndACaptionDragShowAnOutlineAndMoveTheWindowOnlyAtTheEnd) {
    Sandbox box;
    const Frame f = frame_of(box);
    const std::string grab = at(f.caption_x, f.box_y);
    RunResult r = box.run_script(
        "dump a.json\nsnapshot a.png\nkey Alt+Space\nkey m\nkey Right\nkey Right\nkey Down\n"
        "dump k.json\nsnapshot k.png\nkey Enter\ndump b.json\nsnapshot b.png\n"
        "key Alt+Space\nkey m\nkey Left\nkey Escape\ndump c.json\n"
        "press " +
        grab + "\nmove " + at(f.caption_x + 50, f.box_y + 30) +
        "\ndump m.json\n"
        "snapshot m.png\nrelease " +
        at(f.caption_x + 50, f.box_y + 30) +
        "\ndump d.json\n"
        "press " +
        at(f.caption_x + 66, f.box_y + 38) +
        "\nmove 300 300\nkey Escape\n"
        "release 300 300\ndump e.json\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::vector<int> a = setup_rect(r.json("a.json"));
    ASSERT_EQ(a.size(), 4u);
    const auto moved = [&a](int dx, int dy) {
        return std::vector<int>{a[0] + dx, a[1] + dy, a[2] + dx, a[3] + dy};
    };
    const tav::testing::Image before = r.png("a.png");
    const int middle_x = (a[0] + a[2]) / 2, middle_y = (a[1] + a[3]) / 2;
    const struct {
        const char* what;
        const char* dump;
        const char* snapshot;
        const char* beneath;  // the screen without the outline
        std::vector<int> window;
        std::vector<int> outline;  // empty: none
    } cases[] = {
        {"Move, two steps right and one down", "k.json", "k.png", "a.png", moved(0, 0),
         moved(16, 8)},
        {"Enter", "b.json", nullptr, nullptr, moved(16, 8), {}},
        {"Move, Left, Escape", "c.json", nullptr, nullptr, moved(16, 8), {}},
        {"the caption dragged, the button still down", "m.json", "m.png", "b.png", moved(16, 8),
         moved(66, 38)},
        {"the button up", "d.json", nullptr, nullptr, moved(66, 38), {}},
        {"another drag, Escape before the release", "e.json", nullptr, nullptr, moved(66, 38), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Json dump = r.json(c.dump);
        EXPECT_EQ(setup_rect(dump), c.window);
        EXPECT_EQ(outline_rect(dump), c.outline);
        if (!c.snapshot) continue;
        // All round, the outline is a halftone XORed into what lies under it: of two pixels
        // side by side, one is inverted and the other kept. Inside it the dialog shows where it
        // still is.
        const tav::testing::Image shot = r.png(c.snapshot), under = r.png(c.beneath);
        const std::vector<int>& o = c.outline;
        const int ox = (o[0] + o[2]) / 2, oy = (o[1] + o[3]) / 2;
        const struct {
            int x, y, along_x, along_y;
        } edges[] = {
            {ox, o[1], 1, 0}, {ox, o[3] - 1, 1, 0}, {o[0], oy, 0, 1}, {o[2] - 1, oy, 0, 1}};
        for (const auto& e : edges) {
            for (int i = 0; i < 2; ++i) {
                const int x = e.x + i * e.along_x, y = e.y + i * e.along_y;
                const uint32_t mask = (x + y) % 2 == 0 ? 0xFFFFFFu : 0;
                EXPECT_EQ(shot.at(x, y), under.at(x, y) ^ mask) << x << "," << y;
            }
        }
        EXPECT_EQ(shot.at(middle_x + c.window[0] - a[0], middle_y + c.window[1] - a[1]),
                  before.at(middle_x, middle_y));
    }
    // During the keyboard Move the cursor is the move cursor, on the outline's caption.
    const Json k = r.json("k.json");
    EXPECT_EQ(k["cursor_shape"].str(), "move");
    const std::vector<int> cursor = k["cursor"].integers();
    ASSERT_EQ(cursor.size(), 2u);
    EXPECT_GT(cursor[0], a[0] + 16 + 20);
    EXPECT_LT(cursor[0], a[2] + 16 - 20);
    EXPECT_GT(cursor[1], a[1] + 8 + 4);
    EXPECT_LT(cursor[1], a[1] + 8 + 4 + 19);
    EXPECT_EQ(r.json("b.json")["cursor_shape"].str(), "arrow");
    EXPECT_EQ(tav::testing::control_in(r.json("d.json"), kSetup, 1)["rect"].integers()[0],
              tav::testing::control_in(r.json("a.json"), kSetup, 1)["rect"].integers()[0] + 66)
        << "the controls go with it";
}

// A Move that is given up, or a drag dropped back where it began, leaves the dialog as it was:
// every control is painted again where the outline lay and wherever the dialog's repaint reached.
TEST(SystemMenu, AMoveGivenUpOrDroppedBackLeavesTheDialogsPixelsAsBefore) {
    Sandbox box;
    const Frame f = frame_of(box);
    std::string steps;
    for (int i = 0; i < 6; ++i) steps += "key Right\nkey Down\n";
    const std::string grab = at(f.caption_x, f.box_y);
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"Alt+Space, M, six steps, Escape", "key Alt+Space\nkey m\n" + steps + "key Escape\n"},
        {"a drag dropped back", "press " + grab + "\nmove " + at(f.caption_x + 48, f.box_y + 48) +
                                    "\nmove " + grab + "\nrelease " + grab + "\n"},
        {"a drag given up with Escape", "press " + grab + "\nmove " +
                                            at(f.caption_x + 40, f.box_y + 56) +
                                            "\nkey Escape\nrelease 300 300\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = box.run_script("wait 100\nsnapshot a.png\n" + c.script +
                                     "wait 500\nsnapshot b.png\nkey Escape\n");
        ASSERT_EQ(r.status, 0) << r.describe();
        const tav::testing::Image a = r.png("a.png"), b = r.png("b.png");
        ASSERT_EQ(a.width, b.width);
        int differing = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) differing += a.at(x, y) != b.at(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// The caption's text stands in the middle of the bar right of the system-menu box.
TEST(SystemMenu, TheCaptionTextIsCentredRightOfTheBox) {
    Sandbox box;
    RunResult r = box.run_script("dump a.json\nsnapshot a.png\nkey Escape\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::vector<int> rect = setup_rect(r.json("a.json"));
    ASSERT_EQ(rect.size(), 4u);
    const tav::testing::Image shot = r.png("a.png");
    constexpr int kFrame = 4, kBar = 18;  // the dialog frame; the bar's height, the box's width
    const int from = rect[0] + kFrame + kBar + 1, to = rect[2] - kFrame;
    int first = to, last = from - 1;
    for (int y = rect[1] + kFrame; y < rect[1] + kFrame + kBar; ++y)
        for (int x = from; x < to; ++x)
            if (shot.at(x, y) == tav::testing::kWhitePixel) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_LT(first, last) << "no caption text";
    EXPECT_LE(std::abs((first - from) - (to - 1 - last)), 1) << first << ".." << last;
}
