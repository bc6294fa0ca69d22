// Our windows on a desktop with a window manager (openbox, which moves windows on request) and
// without one: the module's frame and caption are the only ones, a drag of the caption moves
// the window and the module's window goes with it, an owned dialog stays above its owner, and
// the system menu opens above its dialog without taking the keyboard from it.
#include "x11/desktop_fixture.h"

#include <chrono>
#include <thread>

namespace tav::testing {
namespace {

class WithManager : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        start_manager(true);
        if (IsSkipped() || HasFatalFailure()) return;
        start_setup();
    }
};

// The manager draws no frame: the desktop window is the module's window, whose own caption and
// border are its top rows.
TEST_F(WithManager, TheSetupDialogHasNoFrameButItsOwn) {
    EXPECT_EQ(x().frame_extents(setup_), (std::vector<long>{0, 0, 0, 0}));
    const std::vector<int> at = x().placement(setup_);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[2] - at[0], headless_rect_[2] - headless_rect_[0]);
    EXPECT_EQ(at[3] - at[1], headless_rect_[3] - headless_rect_[1]);
    const auto shot =
        screenshot_when([&](const Image& s) { return differences_from_headless(s) == 0; });
    ASSERT_TRUE(shot);
    EXPECT_EQ(differences_from_headless(*shot), 0)
        << "pixels that differ from the headless picture";
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// The change-password dialog stays above the setup dialog that owns it; a click on the setup
// dialog, which it has disabled, rings the bell and leaves the keyboard with the dialog.
TEST_F(WithManager, AnOwnedDialogStaysAboveAndAClickOnItsOwnerBeeps) {
    click_control(kIdProtected);
    click_control(kIdSetPassword);
    const unsigned long change = x().wait_for_window(kChangePassword);
    ASSERT_NE(change, 0u) << output();
    EXPECT_EQ(x().transient_for(change), setup_);
    EXPECT_TRUE(x().stacked_above(change, setup_));
    x().listen_for_bell();
    // The setup dialog's left edge, which the change-password dialog leaves uncovered.
    const std::vector<int> at = x().placement(setup_);
    ASSERT_EQ(at.size(), 4u);
    click_at(at[0] + 6, (at[1] + at[3]) / 2);
    EXPECT_TRUE(x().wait_for_bell()) << "no beep\n" << output();
    EXPECT_TRUE(x().stacked_above(change, setup_));
    EXPECT_TRUE(x().wait_for_focus(change));
    xdotool({"key", "Escape"});
    EXPECT_TRUE(x().wait_for_no_window(kChangePassword)) << output();
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// On a bare screen the root window's cursor (X's cross) is not ours: over our dialog the
// pointer is the arrow that the dialog's class names.
class BareScreen : public Desktop {};

TEST_F(BareScreen, OurDialogShowsItsOwnCursorNotTheRootWindows) {
    start_setup();
    if (HasFatalFailure()) return;
    const std::vector<int> at = x().placement(setup_);
    ASSERT_EQ(at.size(), 4u);
    xdotool({"mousemove", std::to_string(at[2] + 40), std::to_string(at[3] + 40)});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<unsigned long> root = x().pointer_image();
    ASSERT_FALSE(root.empty());
    xdotool({"mousemove", std::to_string(at[0] + 60), std::to_string(at[1] + 60)});
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (x().pointer_image() == root && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(x().pointer_image(), root) << "the root window's cursor over the dialog";
    EXPECT_TRUE(x().pointer_visible());
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// With a manager that moves windows (openbox) it drags the window; without one, the
// platform's own drag moves the module's window and the desktop window goes with it.
class Drag : public Desktop, public ::testing::WithParamInterface<bool> {};

TEST_P(Drag, ACaptionDragMovesTheWindowAndTheModulesWindowGoesWithIt) {
    start_manager(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    const Point offset = change_password_offset();
    start_setup();
    if (HasFatalFailure()) return;
    const std::vector<int> before = x().placement(setup_);
    ASSERT_EQ(before.size(), 4u);
    constexpr int kDx = 200;
    constexpr int kDy = 150;
    drag_caption(kDx, kDy);
    ASSERT_TRUE(wait_for_placement(setup_, before[0] + kDx, before[1] + kDy)) << output();
    const auto shot =
        screenshot_when([&](const Image& s) { return differences_from_headless(s) == 0; });
    ASSERT_TRUE(shot);
    EXPECT_EQ(differences_from_headless(*shot), 0) << "the dialog is not drawn whole where it went";
    // The dialog that the setup dialog opens now stands where the module's window is: at the
    // new place.
    click_control(kIdProtected);
    click_control(kIdSetPassword);
    const unsigned long change = x().wait_for_window(kChangePassword);
    ASSERT_NE(change, 0u) << output();
    EXPECT_TRUE(wait_for_placement(change, before[0] + kDx + offset.x, before[1] + kDy + offset.y))
        << "the change-password dialog is not where the moved setup dialog places it";
    xdotool({"key", "Escape"});
    EXPECT_TRUE(x().wait_for_no_window(kChangePassword)) << output();
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// A drag dropped back where it began leaves the dialog there, drawn whole.
TEST_P(Drag, ADragDroppedBackLeavesTheDialogDrawnWhole) {
    start_manager(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    start_setup();
    if (HasFatalFailure()) return;
    const std::vector<int> before = x().placement(setup_);
    drag_caption(60, 70, true);
    const auto whole = [&](const Image& s) { return differences_from_headless(s) == 0; };
    const auto shot = screenshot_when(whole);
    ASSERT_TRUE(shot);
    EXPECT_EQ(differences_from_headless(*shot), 0) << "parts of the dialog stay unpainted";
    EXPECT_EQ(x().placement(setup_), before);
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// The system menu is a window of ours above the dialog, and the keyboard stays with the dialog
// while it is open: Escape closes the menu, a second Escape leaves menu mode, a third closes
// the dialog. Without a manager
// Alt+Space opens it; openbox keeps Alt+Space for its own menu, and a click on the box opens
// ours there.
class SystemMenu : public Desktop, public ::testing::WithParamInterface<bool> {
protected:
    // Waits until the screen shows `count` viewable top-level windows.
    bool wait_for_top_levels(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
        while (x().viewable_top_levels(0).size() != count) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Starts the setup dialog and its Move from a click on the system-menu box and M; the
    // dialog's place before it, empty when that failed.
    std::vector<int> start_move() {
        start_manager(GetParam());
        if (IsSkipped() || HasFatalFailure()) return {};
        start_setup();
        if (HasFatalFailure()) return {};
        const std::vector<int> at = x().placement(setup_);
        if (at.size() != 4) return {};
        click_at(at[0] + 13, at[1] + 13);
        xdotool({"key", "m"});
        return at;
    }
};

TEST_P(SystemMenu, OpensAboveTheDialogAndEscapeThriceClosesBoth) {
    const bool with_manager = GetParam();
    start_manager(with_manager);
    if (IsSkipped() || HasFatalFailure()) return;
    start_setup();
    if (HasFatalFailure()) return;
    const size_t before = x().viewable_top_levels(0).size();
    if (with_manager) {
        const std::vector<int> at = x().placement(setup_);
        ASSERT_EQ(at.size(), 4u);
        click_at(at[0] + 13, at[1] + 13);
    } else {
        xdotool({"key", "alt+space"});
    }
    ASSERT_TRUE(wait_for_top_levels(before + 1)) << "no menu window\n" << output();
    EXPECT_EQ(x().focus(), setup_) << "the dialog keeps the keyboard while the menu is open";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(wait_for_top_levels(before)) << "the menu stays open\n" << output();
    EXPECT_TRUE(x().wait_for_focus(setup_));
    xdotool({"key", "Escape"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(program_->running()) << "the second Escape leaves menu mode only";
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// Move from the menu's keyboard: the grey outline shows on the screen where the dialog is to
// go, the dialog stays until Enter, and then stands there, drawn whole.
TEST_P(SystemMenu, KeyboardMoveShowsTheOutlineAndMovesTheDialogOnEnter) {
    const std::vector<int> at = start_move();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(at.size(), 4u);
    for (int i = 0; i < 5; ++i) xdotool({"key", "Right"});
    xdotool({"key", "Down"});
    constexpr int kDx = 40, kDy = 8;
    // The outline's top edge, in the middle, right of where the dialog ends: over the black
    // desktop its halftone inverts every other pixel.
    const Point edge{at[2] + kDx - 10, at[1] + kDy + 1};
    const auto halftone = [&](const Image& i) {
        const bool even = (edge.x + edge.y) % 2 == 0;
        return i.at(edge.x, edge.y) == (even ? kWhitePixel : kBlackPixel) &&
               i.at(edge.x + 1, edge.y) == (even ? kBlackPixel : kWhitePixel);
    };
    const auto shot = screenshot_when(halftone);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(halftone(*shot)) << "no outline on the screen\n" << output();
    EXPECT_EQ(x().placement(setup_), at) << "the dialog moved before Enter";
    xdotool({"key", "Return"});
    ASSERT_TRUE(wait_for_placement(setup_, at[0] + kDx, at[1] + kDy)) << output();
    const auto moved =
        screenshot_when([&](const Image& i) { return differences_from_headless(i) == 0; });
    ASSERT_TRUE(moved);
    EXPECT_EQ(differences_from_headless(*moved), 0)
        << "the dialog is not drawn whole where it went";
    EXPECT_TRUE(x().wait_for_focus(setup_));
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

// A Move given up with Escape leaves the dialog where it was, drawn whole: nothing that the
// outline crossed stays unpainted.
TEST_P(SystemMenu, AMoveGivenUpLeavesTheDialogDrawnWhole) {
    const std::vector<int> at = start_move();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(at.size(), 4u);
    for (int i = 0; i < 6; ++i) xdotool({"key", "Right", "Down"});
    xdotool({"key", "Escape"});
    const auto whole = [&](const Image& i) { return differences_from_headless(i) == 0; };
    const auto shot = screenshot_when(whole);
    ASSERT_TRUE(shot);
    EXPECT_EQ(differences_from_headless(*shot), 0) << "parts of the dialog stay unpainted";
    EXPECT_EQ(x().placement(setup_), at);
    xdotool({"key", "Escape"});
    EXPECT_EQ(finish(*program_), 0) << output();
}

INSTANTIATE_TEST_SUITE_P(Desktops, SystemMenu, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithOpenbox" : "WithoutManager";
                         });

INSTANTIATE_TEST_SUITE_P(Desktops, Drag, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithOpenbox" : "WithoutManager";
                         });

}  // namespace
}  // namespace tav::testing
