// The module's windows on the Wayland display under sway: the setup dialog and Change Password
// as floating desktop windows in our frame only, the owned one above its owner and with the
// keyboard, the caption drag as the compositor's move, the pointer's shape over their controls,
// the password prompt over the saver, and the Wayland display as the default where
// WAYLAND_DISPLAY names a compositor that has what it needs.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "support/skip.h"
#include "support/tavelo_run.h"
#include "support/trace_lines.h"
#include "wayland/wayland_session.h"

namespace tav::testing {
namespace {

constexpr char kSetup[] = "Bremik Screen Saver Setup";
constexpr char kChangePassword[] = "Change Password";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The window of this name in the compositor's tree, with the list it is in (the floating
// windows of a workspace, topmost last) and its place there.
struct Found {
    const Json* node = nullptr;
    const Json* list = nullptr;
    size_t index = 0;
};

Found find_in(const Json& node, const std::string& name) {
    for (const char* children : {"nodes", "floating_nodes"}) {
        const Json& list = node[children];
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]["name"].str() == name) return {&list[i], &list, i};
            if (Found f = find_in(list[i], name); f.node) return f;
        }
    }
    return {};
}

// The share of the pixels of a window on the output (x, y, width, height from the tree) that
// are what the headless display drew for it at `drawn` (left, top, right, bottom).
double share_as_drawn(const Image& shot, const std::vector<int>& at, const Image& headless,
                      const std::vector<int>& drawn) {
    long same = 0;
    long all = 0;
    for (int y = 0; y < at[3]; ++y) {
        for (int x = 0; x < at[2]; ++x) {
            const int sx = at[0] + x, sy = at[1] + y, hx = drawn[0] + x, hy = drawn[1] + y;
            if (sx >= shot.width || sy >= shot.height || hx >= headless.width ||
                hy >= headless.height)
                continue;
            ++all;
            same += shot.at(sx, sy) == headless.at(hx, hy);
        }
    }
    return all ? static_cast<double>(same) / static_cast<double>(all) : 0;
}

// The centre of a control of a dumped window, on the module's screen.
std::vector<int> centre_of(const Json& window, int id) {
    const Json* control = find_control(window, id);
    const std::vector<int> r = control ? (*control)["rect"].integers() : std::vector<int>{};
    if (r.size() != 4) return {};
    return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
}

// What the pointer shows with its hot spot at (x, y): the pixels around it where the output
// differs from a picture of it with the pointer far away (the compositor draws the pointer in
// every screenshot). An arrow's hot spot is its tip, so all of its pixels lie right of and
// below it; an I-beam's is its middle, so they reach well above.
enum class PointerImage { None, Arrow, IBeam };

PointerImage pointer_image(const Image& shot, const Image& away, int x, int y) {
    constexpr int kReach = 32;
    int top = kReach + 1;
    for (int dy = -kReach; dy <= kReach; ++dy) {
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) continue;
            if (px >= away.width || py >= away.height) continue;
            if (shot.at(px, py) != away.at(px, py)) top = std::min(top, dy);
        }
    }
    if (top > kReach) return PointerImage::None;
    return top <= -4 ? PointerImage::IBeam : PointerImage::Arrow;
}

const char* name_of(PointerImage image) {
    switch (image) {
        case PointerImage::None: return "nothing";
        case PointerImage::Arrow: return "an arrow";
        case PointerImage::IBeam: return "an I-beam";
    }
    return "?";
}

class WaylandWindows : public ::testing::Test {
protected:
    void SetUp() override {
        TAVELO_NEED_WAYLAND_TOOLS();
        compositor_ = std::make_unique<Compositor>(box_.dir().path(), outputs_);
        ASSERT_TRUE(compositor_->ok()) << compositor_->error();
        // The seat has its pointer from the start, away from where the windows come.
        const Output& first = outputs_[0];
        ASSERT_TRUE(
            compositor_->pointer_to(first.width / first.scale - 5, first.height / first.scale - 5));
        std::filesystem::create_directories(box_.windows_dir());
        std::filesystem::create_directories(box_.runtime_dir());
    }

    Compositor& wl() { return *compositor_; }

    // Starts tavelo with these arguments, WAYLAND_DISPLAY set or not.
    std::unique_ptr<Process> start(const std::vector<std::string>& args, bool wayland = true) {
        wl().give(box_.windows_dir());
        wl().give(box_.runtime_dir());
        std::vector<std::string> env = wl().client_environment(wayland);
        env.push_back("TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string());
        env.push_back("TAVELO_WINDOWS_DIR");
        // Cursors from no theme of the machine's: libwayland-cursor's built-in ones.
        env.push_back("XCURSOR_PATH=" + box_.dir().path().string());
        env.push_back("XCURSOR_THEME");
        std::vector<std::string> argv = {tavelo_binary(),
                                         "--windows-dir=" + box_.windows_dir().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return wl().start(argv, env, box_.dir().file("tavelo.log"));
    }

    // The setup dialog, and the headless display's picture and dump of it after `steps`, which
    // `closing` ends. (The headless run goes first: beside a running instance the module
    // would only bring that one forward.)
    std::unique_ptr<Process> start_setup(const std::string& steps = "",
                                         const std::string& closing = "key Escape\n") {
        RunOptions options;
        options.script = "wait 200\n" + steps + "dump dump.json\nsnapshot screen.png\n" + closing;
        options.options = {"--screen=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)};
        RunResult r = box_.run(options);
        EXPECT_EQ(r.status, 0) << r.describe();
        headless_ = r.png("screen.png");
        dump_ = r.json("dump.json");
        auto setup = start({"--display=wayland"});
        EXPECT_EQ(wl().wait_for_window(kSetup).size(), 4u) << "no setup dialog\n" << output();
        return setup;
    }

    std::vector<int> drawn_rect(const std::string& caption) const {
        const Json* w = find_window(dump_, caption);
        return w ? (*w)["rect"].integers() : std::vector<int>{};
    }

    // Waits until the window's tree node meets `done`.
    bool wait_for(const std::string& name, const std::function<bool(const Found&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
        do {
            const std::optional<Json> tree = wl().tree();
            if (tree) {
                if (Found f = find_in(*tree, name); f.node && done(f)) return true;
            }
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    std::optional<Image> shot() {
        std::string error;
        std::optional<Image> image = wl().screenshot("HEADLESS-1", &error);
        EXPECT_TRUE(image) << error;
        return image;
    }

    // Waits until a screenshot of the first output meets `done`; the last one taken.
    std::optional<Image> shot_when(const std::function<bool(const Image&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
        std::optional<Image> image;
        do {
            image = shot();
            if (image && done(*image)) return image;
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return image;
    }

    static bool saver_alone(const Image& s) {
        return s.share(kWhitePixel) > 0 && s.only_black_and_white();
    }
    // The prompt's grey face and blue caption are the only colours but the saver's.
    static bool prompt_shows(const Image& s) { return !s.only_black_and_white(); }

    void set_password() {
        RunResult r = box_.run_script(
            "click #202\nclick #201\ntype secret\nkey Tab\ntype secret\nkey Enter\nclick #1\n");
        EXPECT_EQ(r.status, 0) << r.describe();
    }

    // Starts the saver natively with the pointer at (x, y), waiting until it draws alone.
    std::unique_ptr<Process> start_saver(int x, int y) {
        EXPECT_TRUE(wl().pointer_to(x, y));
        auto saver = start({"--display=wayland", "--trace=" + trace_file().string(), "/s"});
        // The saver hides the pointer once it has moved over it.
        EXPECT_TRUE(wl().pointer("by 1 0"));
        const std::optional<Image> image = shot_when(saver_alone);
        EXPECT_TRUE(image && saver_alone(*image)) << "no saver alone\n" << output();
        return saver;
    }

    // A virtual keyboard that stays while the test runs (wtype's, waiting a minute to type), so
    // that the seat keeps a keyboard between the keys typed: one that goes with the last
    // keyboard is a loss of the focus to the saver.
    void hold_a_keyboard() {
        keyboard_ =
            wl().start({"wtype", "-s", "60000", "-k", "Escape"}, {}, box_.dir().file("held.log"));
    }

    std::filesystem::path trace_file() const { return box_.runtime_dir() / "trace.txt"; }
    // How often the saver's trace, whole once it has ended, has a line beginning with `call`.
    int calls(const std::string& call) const {
        std::istringstream text(read_file(trace_file()));
        TraceLines trace;
        for (std::string line; std::getline(text, line);) trace.lines.push_back(line);
        return trace.count(call);
    }

    // The password prompt (of the password set) as the headless display places it on a
    // screen of this size.
    const Json* headless_prompt(int width, int height) {
        RunOptions options;
        options.script = "wait 200\nkey a\nwait 50\ndump prompt.json\ntype secret\nkey Enter\n";
        options.options = {"--screen=" + std::to_string(width) + "x" + std::to_string(height)};
        options.module_args = {"/s"};
        RunResult r = box_.run(options);
        EXPECT_EQ(r.status, 0) << r.describe();
        dump_ = r.json("prompt.json");
        return find_window(dump_, "Screen Saver Password");
    }

    // Waits until the window shows on the output what the headless display drew for it.
    bool shows_as_drawn(const std::string& caption) {
        const std::vector<int> drawn = drawn_rect(caption);
        const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
        double share = 0;
        do {
            const std::vector<int> at = wl().window_rect(caption);
            const std::optional<Image> image = shot();
            if (at.size() == 4 && drawn.size() == 4 && image) {
                share = share_as_drawn(*image, at, headless_, drawn);
                if (share > 0.99) return true;
            }
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << caption << ": " << share << " of its pixels as drawn headless";
        return false;
    }

    // Change Password, opened natively from the setup dialog that start_setup_with_password
    // brought up; its rectangle on the output, empty when it did not come.
    std::vector<int> open_change_password() {
        if (!keys({"-M", "alt", "-k", "p", "-m", "alt"})) return {};
        if (!keys({"-M", "alt", "-k", "s", "-m", "alt"})) return {};
        return wl().wait_for_window(kChangePassword);
    }

    // The setup dialog with password protection on, and the headless display's dump of
    // Change Password opened from it.
    std::unique_ptr<Process> start_setup_with_password() {
        return start_setup("click #202\nclick #201\nwait 200\n", "key Escape\nkey Escape\n");
    }

    // The centre of a control of a dumped window, where it shows on the output.
    std::vector<int> control_on_output(const std::string& caption, int id) {
        const Json* window = find_window(dump_, caption);
        const std::vector<int> at = wl().window_rect(caption);
        const std::vector<int> drawn = drawn_rect(caption);
        const std::vector<int> centre = window ? centre_of(*window, id) : std::vector<int>{};
        if (at.size() != 4 || drawn.size() != 4 || centre.size() != 2) return {};
        return {at[0] + centre[0] - drawn[0], at[1] + centre[1] - drawn[1]};
    }

    // A press on the window's caption, away from the system-menu box, a drag by (dx, dy) in
    // four steps and a release; true once the compositor has the window there.
    bool drag_by_caption(const std::string& name, int dx, int dy) {
        const std::vector<int> before = wl().window_rect(name);
        if (before.size() != 4) return false;
        if (!wl().drag(before[0] + before[2] / 2, before[1] + 8, dx / 4, dy / 4, 4)) return false;
        return wait_for(name, [&](const Found& f) {
            const Json& r = (*f.node)["rect"];
            return r["x"].integer() == before[0] + dx && r["y"].integer() == before[1] + dy;
        });
    }

    // The pointer moved to the centre of a control of Change Password; what it shows there
    // once it shows `expected`, or what it showed last. `away` is the output with the pointer
    // far from there.
    PointerImage pointer_over(int id, const Image& away, PointerImage expected) {
        const std::vector<int> at = control_on_output(kChangePassword, id);
        if (at.size() != 2 || !wl().pointer_to(at[0], at[1])) return PointerImage::None;
        PointerImage seen = PointerImage::None;
        const auto deadline = std::chrono::steady_clock::now() + milliseconds(3000);
        do {
            if (const std::optional<Image> image = shot())
                seen = pointer_image(*image, away, at[0], at[1]);
        } while (seen != expected && std::chrono::steady_clock::now() < deadline);
        return seen;
    }

    bool keys(const std::vector<std::string>& wtype_args) {
        std::vector<std::string> argv = {"wtype", "-s", "500"};
        argv.insert(argv.end(), wtype_args.begin(), wtype_args.end());
        int status = 0;
        wl().run(argv, &status);
        return status == 0;
    }

    std::optional<int> finish(Process& p) {
        return finish_or_kill(p, kCompositorTimeout, output());
    }

    std::string output() const { return "--- output:\n" + box_.dir().read("tavelo.log"); }

    std::vector<Output> outputs_ = {{kWidth, kHeight}};  // set before SetUp
    Sandbox box_;
    std::unique_ptr<Compositor> compositor_;
    std::unique_ptr<Process> keyboard_;  // ended before the compositor
    Json dump_;
    Image headless_;
};

// A floating window of the module's size, with no border or title of the compositor's.
bool floats_in_our_frame(const Found& f, const std::vector<int>& drawn) {
    const Json& n = *f.node;
    const Json& r = n["rect"];
    const std::string border = n["border"].str();
    return n["type"].str() == "floating_con" && (border == "csd" || border == "none") &&
           r["width"].integer() == drawn[2] - drawn[0] &&
           r["height"].integer() == drawn[3] - drawn[1];
}

TEST_F(WaylandWindows, TheSetupDialogFloatsInOurFrameAndACaptionDragMovesIt) {
    auto setup = start_setup();
    const std::vector<int> drawn = drawn_rect(kSetup);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_TRUE(wait_for(kSetup, [&](const Found& f) { return floats_in_our_frame(f, drawn); }))
        << output();
    EXPECT_TRUE(shows_as_drawn(kSetup)) << output();

    EXPECT_TRUE(drag_by_caption(kSetup, 100, 60)) << output();
    EXPECT_TRUE(shows_as_drawn(kSetup)) << "after the move\n" << output();
    // Still the module's: its keys work where the compositor put it.
    ASSERT_TRUE(keys({"-k", "Escape"}));
    EXPECT_EQ(finish(*setup), 0) << output();
}

// The system menu opens on the setup dialog where the module draws it, with the pointer its
// own there: its Close ends the dialog.
TEST_F(WaylandWindows, TheSystemMenuOpensOnItsDialogAndItsCloseEndsIt) {
    auto setup = start_setup("key alt+space\nwait 100\n", "key Escape\nkey Escape\nkey Escape\n");
    const std::vector<int> at = wl().window_rect(kSetup);
    const std::vector<int> menu = dump_["windows"][0]["rect"].integers();  // topmost
    const std::vector<int> dialog = drawn_rect(kSetup);
    ASSERT_EQ(at.size(), 4u);
    ASSERT_EQ(menu.size(), 4u);
    ASSERT_EQ(dialog.size(), 4u);
    // The menu's place on the output: the dialog's, and the menu's offset from it.
    const std::vector<int> menu_at = {at[0] + menu[0] - dialog[0], at[1] + menu[1] - dialog[1],
                                      menu[2] - menu[0], menu[3] - menu[1]};
    ASSERT_TRUE(keys({"-M", "alt", "-k", "space", "-m", "alt"}));
    double share = 0;
    const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
    do {
        if (const std::optional<Image> image = shot())
            share = share_as_drawn(*image, menu_at, headless_, menu);
    } while (share < 0.99 && std::chrono::steady_clock::now() < deadline);
    EXPECT_GT(share, 0.99) << "the menu is not where the module draws it\n" << output();
    // Close, the menu's second and last item.
    ASSERT_TRUE(wl().pointer_to(menu_at[0] + menu_at[2] / 2, menu_at[1] + menu_at[3] * 3 / 4));
    ASSERT_TRUE(wl().pointer("click left"));
    EXPECT_EQ(finish(*setup), 0) << output();
}

// Change Password floats above the setup dialog that owns it; a click on the setup dialog,
// which it disabled, leaves it above with the keyboard: the password typed then reaches it.
// The compositor's close of the setup dialog then cancels it.
TEST_F(WaylandWindows, ChangePasswordStaysAboveItsOwnerWithTheKeyboard) {
    auto setup = start_setup_with_password();
    ASSERT_EQ(open_change_password().size(), 4u) << output();
    const std::vector<int> drawn = drawn_rect(kChangePassword);
    ASSERT_EQ(drawn.size(), 4u);

    const auto above_its_owner = [&](const Found& f) {
        if (!f.list || f.index + 1 != f.list->size()) return false;  // topmost floating window
        return (*f.node)["focused"].boolean() && floats_in_our_frame(f, drawn);
    };
    EXPECT_TRUE(wait_for(kChangePassword, above_its_owner)) << output();
    EXPECT_TRUE(shows_as_drawn(kChangePassword)) << output();

    // Change Password dragged by its caption away from where the module placed it, and a click
    // on the setup dialog where its OK button was: the click is the setup dialog's, which
    // brings Change Password forward, and presses nothing of it.
    ASSERT_TRUE(drag_by_caption(kChangePassword, 0, 200)) << output();
    const std::vector<int> owner = wl().window_rect(kSetup);
    const std::vector<int> owner_drawn = drawn_rect(kSetup);
    ASSERT_EQ(owner.size(), 4u);
    ASSERT_EQ(owner_drawn.size(), 4u);
    const Json* ok = find_control(*find_window(dump_, kChangePassword), 1);
    ASSERT_TRUE(ok);
    const std::vector<int> at = (*ok)["rect"].integers();
    ASSERT_TRUE(wl().pointer_to(owner[0] + (at[0] + at[2]) / 2 - owner_drawn[0],
                                owner[1] + (at[1] + at[3]) / 2 - owner_drawn[1]));
    ASSERT_TRUE(wl().pointer("click left"));
    EXPECT_TRUE(wait_for(kChangePassword, above_its_owner)) << "after a click on its owner\n"
                                                            << output();
    EXPECT_TRUE(shows_as_drawn(kChangePassword)) << "after a click on its owner\n" << output();

    ASSERT_TRUE(keys({"hidden"}));
    ASSERT_TRUE(keys({"-k", "Tab"}));
    ASSERT_TRUE(keys({"hidden"}));
    ASSERT_TRUE(keys({"-k", "Return"}));
    const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
    while (!wl().window_rect(kChangePassword).empty() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(50));
    EXPECT_TRUE(wl().window_rect(kChangePassword).empty()) << "Change Password is still up\n"
                                                           << output();
    EXPECT_NE(box_.control_ini().find("Password="), std::string::npos) << box_.control_ini();
    // The compositor's close (sway's kill) is the dialog's Cancel.
    wl().run({"swaymsg", "[title=\"^Bremik\"] kill"});
    EXPECT_EQ(finish(*setup), 0) << output();
    EXPECT_EQ(box_.control_ini().find("PWProtected"), std::string::npos) << box_.control_ini();
}

// Over Change Password, a desktop window of its own, the pointer shows the cursor of the
// control's class under it: the I-beam over an edit field, the arrow over a button, changing
// as the pointer goes from one to the other. The compositor's move of the window by its
// caption leaves it so where the window is dropped.
TEST_F(WaylandWindows, ThePointerOverChangePasswordShowsItsControlsCursors) {
    auto setup = start_setup_with_password();
    ASSERT_EQ(open_change_password().size(), 4u) << output();
    ASSERT_TRUE(shows_as_drawn(kChangePassword)) << output();
    const std::optional<Image> away = shot();  // the pointer is in the output's far corner
    ASSERT_TRUE(away);
    const struct {
        const char* over;
        int id;
        PointerImage image;
    } cases[] = {
        {"the OK button", 1, PointerImage::Arrow},
        {"the Retype New Password field", 203, PointerImage::IBeam},
        {"the Cancel button", 2, PointerImage::Arrow},
        {"the New Password field", 202, PointerImage::IBeam},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        EXPECT_STREQ(name_of(pointer_over(c.id, *away, c.image)), name_of(c.image)) << output();
    }
    // Dropped, the pointer is on the caption, far from the controls below, and shows the
    // arrow again in place of the compositor's own cursor of the move.
    ASSERT_TRUE(drag_by_caption(kChangePassword, 80, 120)) << output();
    ASSERT_TRUE(shows_as_drawn(kChangePassword)) << "after a caption drag\n" << output();
    const std::optional<Image> dropped = shot();
    ASSERT_TRUE(dropped);
    for (const auto& c : {cases[0], cases[1]}) {
        SCOPED_TRACE(std::string(c.over) + " after a caption drag");
        EXPECT_STREQ(name_of(pointer_over(c.id, *dropped, c.image)), name_of(c.image)) << output();
    }
    ASSERT_TRUE(keys({"-k", "Escape"}));
    ASSERT_TRUE(keys({"-k", "Escape"}));
    EXPECT_EQ(finish(*setup), 0) << output();
}

// Without --display, a run under a compositor takes the Wayland display, and one with only
// XWayland's DISPLAY takes SDL's, through X.
TEST_F(WaylandWindows, TheDefaultDisplayIsWaylandWhereWaylandDisplayIsSet) {
    struct Case {
        bool wayland;
        const char* shell;
    };
    for (const Case c : {Case{true, "xdg_shell"}, Case{false, "xwayland"}}) {
        SCOPED_TRACE(c.shell);
        auto setup = start({}, c.wayland);
        EXPECT_TRUE(wait_for(kSetup, [&](const Found& f) {
            return (*f.node)["shell"].str() == c.shell;
        })) << output();
        ASSERT_TRUE(keys({"-k", "Escape"}));
        EXPECT_EQ(finish(*setup), 0) << output();
    }
}

// With a password set, a key on the saver brings the password prompt up over it, drawn in the
// saver's own surface; the password typed ends the saver. A key held in the prompt repeats, as
// the compositor's repeat rate says: Backspace held clears what was typed before it.
TEST_F(WaylandWindows, ThePasswordPromptShowsOverTheSaver) {
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> typed;  // wtype's arguments, one run each
    } cases[] = {
        {"typed", {{"secret"}}},
        {"after a held Backspace",
         {{"wrong"}, {"-P", "BackSpace", "-s", "2000", "-p", "BackSpace"}, {"secret"}}},
    };
    set_password();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto saver = start_saver(900, 700);
        ASSERT_TRUE(keys({"-k", "x"}));
        const std::optional<Image> image = shot_when(prompt_shows);
        ASSERT_TRUE(image && prompt_shows(*image)) << "no prompt\n" << output();
        EXPECT_TRUE(saver->running());
        for (const std::vector<std::string>& args : c.typed) ASSERT_TRUE(keys(args));
        ASSERT_TRUE(keys({"-k", "Return"}));
        EXPECT_EQ(finish(*saver), 0) << output();
    }
}

// The smallest rectangle (left, top, right, bottom) around the pixels that are neither black
// nor white: the prompt over the saver.
std::vector<int> prompt_bounds(const Image& shot) {
    std::vector<int> r = {shot.width, shot.height, 0, 0};
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t c = shot.at(x, y);
            if (c == kBlackPixel || c == kWhitePixel) continue;
            r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x + 1),
                 std::max(r[3], y + 1)};
        }
    }
    return r;
}

// The password prompt on real desktops' outputs: where it is drawn is where the pointer
// presses it, and its size is the size of every other window there.
class PromptOnOutputs : public WaylandWindows {
protected:
    // The prompt as the headless display places it on the first output's logical size, then
    // the saver with the pointer at (x, y) and the prompt brought up by a key; its picture.
    std::optional<Image> bring_up_prompt(int x, int y) {
        set_password();
        const Output& first = outputs_[0];
        const Json* prompt = headless_prompt(first.width / first.scale, first.height / first.scale);
        if (!prompt) return std::nullopt;
        drawn_ = (*prompt)["rect"].integers();
        cancel_ = centre_of(*prompt, 2);
        if (drawn_.size() != 4 || cancel_.size() != 2) return std::nullopt;
        hold_a_keyboard();
        saver_ = start_saver(x, y);
        if (!keys({"-k", "x"})) return std::nullopt;
        std::optional<Image> image = shot_when(prompt_shows);
        if (!image || !prompt_shows(*image)) return std::nullopt;
        return image;
    }

    // The saver drawing without the prompt. The pointer's arrow, which the prompt showed, stays
    // where it is until the pointer moves (the saver's class names no cursor of its own), so
    // a few pixels of other colours than black and white may remain.
    static bool prompt_gone(const Image& s) {
        const long all = static_cast<long>(s.pixels.size());
        const long other = all - s.count(kBlackPixel) - s.count(kWhitePixel);
        return s.share(kWhitePixel) > 0 && other < all / 100;
    }

    // A click on Cancel where it shows leaves the saver alone and running; SIGTERM then ends
    // it, and its trace has had the one prompt.
    void cancel_and_end(const std::string& two_prompts) {
        ASSERT_TRUE(wl().pointer_to(cancel_[0], cancel_[1]));
        ASSERT_TRUE(wl().pointer("click left"));
        const std::optional<Image> after = shot_when(prompt_gone);
        EXPECT_TRUE(after && prompt_gone(*after)) << "the click on Cancel left the prompt\n"
                                                  << output();
        EXPECT_TRUE(saver_->running()) << output();
        saver_->send(SIGTERM);
        EXPECT_EQ(finish(*saver_), 128 + SIGTERM) << output();
        EXPECT_EQ(calls("DialogBox("), 1) << two_prompts;
    }

    std::vector<int> drawn_;   // the prompt on the module's screen
    std::vector<int> cancel_;  // its Cancel's centre there
    std::unique_ptr<Process> saver_;
};

// On an output of scale 2 the prompt is twice its module size in device pixels, and a click on
// Cancel where it shows cancels it: the saver runs on alone.
class PromptOnAScaledOutput : public PromptOnOutputs {
protected:
    PromptOnAScaledOutput() { outputs_ = {{1280, 720, 2}}; }
};

TEST_F(PromptOnAScaledOutput, IsTwiceItsSizeAndCancelIsWhereItShows) {
    const std::optional<Image> image = bring_up_prompt(600, 340);
    ASSERT_TRUE(image) << "no prompt\n" << output();
    // Its frame's outer line is black; what lies within it is twice its module size.
    const std::vector<int> on = prompt_bounds(*image);
    EXPECT_NEAR(on[2] - on[0], 2 * (drawn_[2] - drawn_[0]), 8) << "the prompt's width there";
    EXPECT_NEAR(on[3] - on[1], 2 * (drawn_[3] - drawn_[1]), 8) << "the prompt's height there";
    EXPECT_NEAR(on[0], 2 * drawn_[0], 8) << "the prompt's place on the output";
    cancel_and_end("the click brought up another prompt");
}

// With a second output right of the first, a click on the second lands there, not on the
// prompt that the first shows at the same place; a click on the first's Cancel cancels it.
class PromptBesideASecondOutput : public PromptOnOutputs {
protected:
    PromptBesideASecondOutput() { outputs_ = {{1280, 720}, {1024, 768}}; }
};

TEST_F(PromptBesideASecondOutput, AClickOnTheSecondOutputMissesTheFirstsPrompt) {
    ASSERT_TRUE(bring_up_prompt(1200, 650)) << "no prompt\n" << output();
    ASSERT_TRUE(wl().pointer_to(1280 + cancel_[0], cancel_[1]));
    ASSERT_TRUE(wl().pointer("click left"));
    std::this_thread::sleep_for(milliseconds(700));
    const std::optional<Image> still = shot();
    EXPECT_TRUE(still && prompt_shows(*still)) << "a click on the second output ended the prompt";
    // A click that cancelled it would have been followed by another prompt at the same place.
    cancel_and_end("the click on the second output ended the prompt");
}

}  // namespace
}  // namespace tav::testing
