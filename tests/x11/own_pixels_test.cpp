// Each of our desktop windows shows pixels of its own: a dialog that a drag put partly beyond
// the screen's edge is drawn whole there, and where two of our windows overlap, each shows
// itself whole, whichever of them the desktop stacks above. The tests read each window's whole
// contents as the X server keeps them (Composite), since no screenshot sees beyond the edge.
#include <functional>
#include <optional>

#include "x11/desktop_fixture.h"

namespace tav::testing {
namespace {

class OwnPixels : public Desktop {
protected:
    // The picture and the dump of a headless run of the setup dialog that takes `steps`, which
    // leave the dialogs for the two Escapes that follow.
    Image headless_after(const std::string& steps, Json* dump) {
        RunOptions options;
        options.script = "wait 200\n" + steps +
                         "wait 200\nsnapshot after.png\ndump after.json\nkey Escape\nkey Escape\n";
        options.options = {"--screen=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)};
        RunResult r = box().run(options);
        EXPECT_EQ(r.status, 0) << r.describe();
        *dump = r.json("after.json");
        return r.png("after.png");
    }

    static std::vector<int> rect_of(const Json& dump, const char* caption) {
        const Json* w = find_window(dump, caption);
        EXPECT_TRUE(w) << "no window '" << caption << "' in the dump";
        return w ? (*w)["rect"].integers() : std::vector<int>{};
    }

    // Reads the window's contents until `done` holds for them or the time is up; the last read.
    std::optional<Image> contents_when(unsigned long window,
                                       const std::function<bool(const Image&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
        std::optional<Image> contents;
        do {
            contents = x().window_contents(window);
            if (contents && done(*contents)) break;
            std::this_thread::sleep_for(milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        EXPECT_TRUE(contents) << "the window's contents cannot be read";
        return contents;
    }

    // The pixels of the window's whole contents that differ from `rect` of a headless picture,
    // once they are the same or the time is up.
    int differences_in_contents(unsigned long window, const Image& headless,
                                const std::vector<int>& rect) {
        auto count = [&](const Image& c) { return differences(c, {0, 0}, headless, rect); };
        const auto contents = contents_when(window, [&](const Image& c) { return count(c) == 0; });
        return contents ? count(*contents) : -1;
    }

    bool wait_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
        do {
            if (done()) return true;
            std::this_thread::sleep_for(milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    void keep_window_contents() {
        ASSERT_TRUE(x().keep_window_contents()) << "the X server has no Composite extension";
    }
};

// Dragged by the manager (openbox) or by the platform's own drag, the setup dialog goes partly
// beyond the screen's right edge; Tab then moves the focus between buttons that lie there,
// and the dialog shows that change there.
class BeyondTheEdge : public OwnPixels, public ::testing::WithParamInterface<bool> {};

TEST_P(BeyondTheEdge, ADialogPartlyBeyondTheScreensEdgeIsDrawnWholeThere) {
    start_manager(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    Json dump;
    const Image tabbed = headless_after("key Tab\n", &dump);
    keep_window_contents();
    if (HasFatalFailure()) return;
    start_setup();
    if (HasFatalFailure()) return;
    const std::vector<int> before = x().placement(setup_);
    ASSERT_EQ(before.size(), 4u);
    // The pointer cannot leave the screen: the caption's grab point goes nearly to its edge.
    drag_caption(kWidth - 8 - kGrabX - before[0], 0);
    constexpr int kBeyond = 100;
    ASSERT_TRUE(wait_until([&] {
        const std::vector<int> at = x().placement(setup_);
        return at.size() == 4 && at[2] > kWidth + kBeyond;
    })) << "the dialog did not go beyond the screen's edge\n"
        << output();
    xdotool({"key", "Tab"});
    EXPECT_EQ(differences_in_contents(setup_, tabbed, headless_rect_), 0)
        << "pixels of the dialog that differ from the headless picture after Tab";
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

INSTANTIATE_TEST_SUITE_P(Desktops, BeyondTheEdge, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithOpenbox" : "WithoutManager";
                         });

// The change-password dialog lies over the setup dialog that owns it; the desktop then stacks
// the setup dialog above it, which the module does not follow. Each shows its own pixels
// whole: the setup dialog, where the other lies over it in the module, what the headless
// display shows there once the other is dragged away.
TEST_F(OwnPixels, OverlappingWindowsEachShowTheirOwnPixelsWhicheverIsStackedAbove) {
    const std::string open_dialog = "click #202\nclick #201\nwait 200\n";
    Json opened_dump;
    const Image opened = headless_after(open_dialog, &opened_dump);
    const std::vector<int> setup_rect = rect_of(opened_dump, kSetup);
    const std::vector<int> change_rect = rect_of(opened_dump, kChangePassword);
    ASSERT_EQ(setup_rect.size(), 4u);
    ASSERT_EQ(change_rect.size(), 4u);
    const int grab_x = change_rect[0] + kGrabX, grab_y = change_rect[1] + kGrabY;
    constexpr int kDown = 300;
    Json moved_dump;
    const Image uncovered = headless_after(
        open_dialog + "drag " + std::to_string(grab_x) + " " + std::to_string(grab_y) + " " +
            std::to_string(grab_x) + " " + std::to_string(grab_y + kDown) + "\n",
        &moved_dump);
    const std::vector<int> moved = rect_of(moved_dump, kChangePassword);
    ASSERT_EQ(moved.size(), 4u);
    ASSERT_GE(moved[1], setup_rect[3]) << "the headless drag should uncover the setup dialog";

    keep_window_contents();
    if (HasFatalFailure()) return;
    start_setup();
    if (HasFatalFailure()) return;
    click_control(kIdProtected);
    click_control(kIdSetPassword);
    const unsigned long change = x().wait_for_window(kChangePassword);
    ASSERT_NE(change, 0u) << output();
    xdotool({"windowraise", std::to_string(setup_)});
    ASSERT_TRUE(wait_until([&] { return x().stacked_above(setup_, change); }));
    EXPECT_EQ(differences_in_contents(setup_, uncovered, setup_rect), 0)
        << "pixels of the setup dialog that are not its own";
    EXPECT_EQ(differences_in_contents(change, opened, change_rect), 0)
        << "pixels of the change-password dialog that are not its own";
    xdotool({"key", "Escape"});
    EXPECT_TRUE(x().wait_for_no_window(kChangePassword)) << output();
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

}  // namespace
}  // namespace tav::testing
