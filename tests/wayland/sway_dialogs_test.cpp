// The module's windows on the Wayland display under sway: the setup dialog and Change Password
// as floating desktop windows in our frame only, the owned one above its owner and with the
// keyboard, the caption drag as the compositor's move, the password prompt over the saver, and
// the Wayland display as the default where WAYLAND_DISPLAY names a compositor that has what it
// needs.
#include <gtest/gtest.h>

#include <thread>

#include "support/skip.h"
#include "support/tavelo_run.h"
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
            if (sx >= shot.width || sy >= shot.height || hx >= headless.width || hy >= headless.height)
                continue;
            ++all;
            same += shot.at(sx, sy) == headless.at(hx, hy);
        }
    }
    return all ? static_cast<double>(same) / static_cast<double>(all) : 0;
}

class WaylandWindows : public ::testing::Test {
protected:
    void SetUp() override {
        TAVELO_NEED_WAYLAND_TOOLS();
        compositor_ = std::make_unique<Compositor>(box_.dir().path(), std::vector<Output>{{kWidth, kHeight}});
        ASSERT_TRUE(compositor_->ok()) << compositor_->error();
        // The seat has its pointer from the start, away from where the windows come.
        ASSERT_TRUE(compositor_->pointer_to(kWidth - 5, kHeight - 5));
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
        std::vector<std::string> argv = {tavelo_binary(), "--windows-dir=" + box_.windows_dir().string()};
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

    // Starts the saver (a password being set), waits until it shows alone, and brings the
    // password prompt up over it with a key.
    void show_prompt_over_saver() {
        ASSERT_TRUE(wl().pointer_to(900, 700));
        saver_ = start({"--display=wayland", "/s"});
        // The saver hides the pointer once it has moved over it.
        ASSERT_TRUE(wl().pointer("by 1 0"));
        const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
        std::optional<Image> image;
        do {
            image = shot();
            if (image && image->share(kWhitePixel) > 0 && image->only_black_and_white()) break;
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        ASSERT_TRUE(image && image->share(kWhitePixel) > 0 && image->only_black_and_white())
            << "no saver alone\n" << output();
        ASSERT_TRUE(keys({"-k", "x"}));
        // The prompt's grey face and blue caption are the only colours but the saver's.
        do {
            image = shot();
            if (image && !image->only_black_and_white()) break;
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        ASSERT_TRUE(image && !image->only_black_and_white()) << "no prompt\n" << output();
        EXPECT_TRUE(saver_->running());
    }

    std::string output() const { return "--- output:\n" + box_.dir().read("tavelo.log"); }

    Sandbox box_;
    std::unique_ptr<Compositor> compositor_;
    Json dump_;
    Image headless_;
    std::unique_ptr<Process> saver_;
};

// A floating window of the module's size, with no border or title of the compositor's.
bool floats_in_our_frame(const Found& f, const std::vector<int>& drawn) {
    const Json& n = *f.node;
    const Json& r = n["rect"];
    const std::string border = n["border"].str();
    return n["type"].str() == "floating_con" && (border == "csd" || border == "none") &&
           r["width"].integer() == drawn[2] - drawn[0] && r["height"].integer() == drawn[3] - drawn[1];
}

TEST_F(WaylandWindows, TheSetupDialogFloatsInOurFrameAndACaptionDragMovesIt) {
    auto setup = start_setup();
    const std::vector<int> drawn = drawn_rect(kSetup);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_TRUE(wait_for(kSetup, [&](const Found& f) { return floats_in_our_frame(f, drawn); }))
        << output();
    EXPECT_TRUE(shows_as_drawn(kSetup)) << output();

    const std::vector<int> before = wl().window_rect(kSetup);
    ASSERT_EQ(before.size(), 4u);
    // A press on the caption, away from the system-menu box, a drag and a release.
    ASSERT_TRUE(wl().pointer_to(before[0] + before[2] / 2, before[1] + 8));
    ASSERT_TRUE(wl().pointer("press left"));
    for (int step = 0; step < 4; ++step) ASSERT_TRUE(wl().pointer("by 25 15"));
    ASSERT_TRUE(wl().pointer("release left"));
    EXPECT_TRUE(wait_for(kSetup, [&](const Found& f) {
        const Json& r = (*f.node)["rect"];
        return r["x"].integer() == before[0] + 100 && r["y"].integer() == before[1] + 60;
    })) << output();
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
        if (const std::optional<Image> image = shot()) share = share_as_drawn(*image, menu_at, headless_, menu);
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
    auto setup = start_setup("click #202\nclick #201\nwait 200\n", "key Escape\nkey Escape\n");
    ASSERT_TRUE(keys({"-M", "alt", "-k", "p", "-m", "alt"}));
    ASSERT_TRUE(keys({"-M", "alt", "-k", "s", "-m", "alt"}));
    ASSERT_EQ(wl().wait_for_window(kChangePassword).size(), 4u) << output();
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
    const std::vector<int> owned = wl().window_rect(kChangePassword);
    ASSERT_EQ(owned.size(), 4u);
    ASSERT_TRUE(wl().pointer_to(owned[0] + owned[2] / 2, owned[1] + 8));
    ASSERT_TRUE(wl().pointer("press left"));
    for (int step = 0; step < 4; ++step) ASSERT_TRUE(wl().pointer("by 0 50"));
    ASSERT_TRUE(wl().pointer("release left"));
    ASSERT_TRUE(wait_for(kChangePassword, [&](const Found& f) {
        return (*f.node)["rect"]["y"].integer() == owned[1] + 200;
    })) << output();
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
    EXPECT_TRUE(wait_for(kChangePassword, above_its_owner)) << "after a click on its owner\n" << output();
    EXPECT_TRUE(shows_as_drawn(kChangePassword)) << "after a click on its owner\n" << output();

    ASSERT_TRUE(keys({"hidden"}));
    ASSERT_TRUE(keys({"-k", "Tab"}));
    ASSERT_TRUE(keys({"hidden"}));
    ASSERT_TRUE(keys({"-k", "Return"}));
    const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
    while (!wl().window_rect(kChangePassword).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(50));
    EXPECT_TRUE(wl().window_rect(kChangePassword).empty()) << "Change Password is still up\n" << output();
    EXPECT_NE(box_.control_ini().find("Password="), std::string::npos) << box_.control_ini();
    // The compositor's close (sway's kill) is the dialog's Cancel.
    wl().run({"swaymsg", "[title=\"^Bremik\"] kill"});
    EXPECT_EQ(finish(*setup), 0) << output();
    EXPECT_EQ(box_.control_ini().find("PWProtected"), std::string::npos) << box_.control_ini();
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
        EXPECT_TRUE(wait_for(kSetup, [&](const Found& f) { return (*f.node)["shell"].str() == c.shell; }))
            << output();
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
        {"after a held Backspace", {{"wrong"}, {"-P", "BackSpace", "-s", "2000", "-p", "BackSpace"},
                                    {"secret"}}},
    };
    RunResult r = box_.run_script(
        "click #202\nclick #201\ntype secret\nkey Tab\ntype secret\nkey Enter\nclick #1\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show_prompt_over_saver();
        if (HasFatalFailure()) return;
        for (const std::vector<std::string>& args : c.typed) ASSERT_TRUE(keys(args));
        ASSERT_TRUE(keys({"-k", "Return"}));
        EXPECT_EQ(finish(*saver_), 0) << output();
    }
}

}  // namespace
}  // namespace tav::testing
