// The setup dialog and Change Password through XWayland under sway (the SDL display, DISPLAY
// set and WAYLAND_DISPLAY not): both float with no frame but ours, a click on the setup dialog
// leaves Change Password above it with the keys (sway raises the window that it gives the
// focus, and takes a program's request to raise one as a wish only), and a drag of the
// caption moves the setup dialog.
#include <gtest/gtest.h>

#include <thread>

#include "support/skip.h"
#include "support/tavelo_run.h"
#include "wayland/wayland_session.h"

namespace tav::testing {
namespace {

constexpr char kSetup[] = "Bremik Screen Saver Setup";
constexpr char kChangePassword[] = "Change Password";

// The floating windows of the first workspace that has any, bottom to top.
std::vector<std::string> floating_order(const Json& node) {
    const Json& floating = node["floating_nodes"];
    if (node["type"].str() == "workspace" && floating.size() > 0) {
        std::vector<std::string> names;
        for (size_t i = 0; i < floating.size(); ++i) names.push_back(floating[i]["name"].str());
        return names;
    }
    const Json& list = node["nodes"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::vector<std::string> names = floating_order(list[i]);
        if (!names.empty()) return names;
    }
    return {};
}

class XWaylandDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        TAVELO_NEED_WAYLAND_TOOLS();
        compositor_ =
            std::make_unique<Compositor>(box_.dir().path(), std::vector<Output>{{1024, 768}});
        ASSERT_TRUE(compositor_->ok()) << compositor_->error();
    }

    Compositor& wl() { return *compositor_; }

    std::unique_ptr<Process> start_setup() {
        EXPECT_TRUE(wl().pointer_to(500, 400));
        std::filesystem::create_directories(box_.windows_dir());
        wl().give(box_.windows_dir());
        return wl().start({tavelo_binary(), "--display=sdl",
                           "--windows-dir=" + box_.windows_dir().string(), "/c"},
                          wl().client_environment(false), box_.dir().file("setup.log"));
    }

    // Waits until `done` holds for the compositor's tree.
    bool tree_when(const std::function<bool(const Json&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kCompositorTimeout;
        do {
            const std::optional<Json> tree = wl().tree();
            if (tree && done(*tree)) return true;
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    bool click(int x, int y) { return wl().pointer_to(x, y) && wl().pointer("click left"); }

    std::string output() const { return "--- output:\n" + box_.dir().read("setup.log"); }

    Sandbox box_;
    std::unique_ptr<Compositor> compositor_;
};

// Floating, of the dialog's own size, with no border of the compositor's.
void expect_ours_only(const Json& tree, const std::string& name, int width, int height) {
    const Json* node = find_node(tree, name);
    ASSERT_TRUE(node) << name;
    EXPECT_EQ((*node)["type"].str(), "floating_con") << name;
    // The window draws its own frame ("csd"): the compositor draws none.
    const std::string border = (*node)["border"].str();
    EXPECT_TRUE(border == "csd" || border == "none") << name << ": " << border;
    EXPECT_EQ((*node)["rect"]["width"].integer(), width) << name;
    EXPECT_EQ((*node)["rect"]["height"].integer(), height) << name;
}

TEST_F(XWaylandDialogs, ChangePasswordStaysAboveTheSetupDialogWithTheKeys) {
    auto setup = start_setup();
    const std::vector<int> at = wl().wait_for_window(kSetup);
    ASSERT_EQ(at.size(), 4u) << output();
    // Password Protected, then Set Password.
    ASSERT_TRUE(click(at[0] + 25, at[1] + 169));
    ASSERT_TRUE(click(at[0] + 245, at[1] + 165));
    ASSERT_EQ(wl().wait_for_window(kChangePassword).size(), 4u) << output();
    // The layout comes from a tree that holds both windows: on two loaded cores the tree asked
    // for right after the one that first showed Change Password once lacked it.
    std::optional<Json> tree;
    ASSERT_TRUE(tree_when([&](const Json& t) {
        if (!find_node(t, kSetup) || !find_node(t, kChangePassword)) return false;
        tree = t;
        return true;
    })) << "no tree holds both dialogs\n"
        << output();
    expect_ours_only(*tree, kSetup, 334, 203);
    expect_ours_only(*tree, kChangePassword, 269, 154);

    // A click on the setup dialog beside Change Password.
    ASSERT_TRUE(click(at[0] + 315, at[1] + 190));
    EXPECT_TRUE(tree_when([](const Json& t) {
        const Json* password = find_node(t, kChangePassword);
        return password && (*password)["focused"].boolean() &&
               floating_order(t) == std::vector<std::string>{kSetup, kChangePassword};
    })) << "Change Password is not on top with the focus\n"
        << output();
    // Escape goes to Change Password, which closes; the setup dialog stays.
    ASSERT_TRUE(wl().key("Escape"));
    EXPECT_TRUE(tree_when([](const Json& t) {
        return !find_node(t, kChangePassword) && find_node(t, kSetup);
    })) << "Escape did not close Change Password alone\n"
        << output();
}

TEST_F(XWaylandDialogs, ACaptionDragMovesTheSetupDialog) {
    auto setup = start_setup();
    const std::vector<int> at = wl().wait_for_window(kSetup);
    ASSERT_EQ(at.size(), 4u) << output();
    ASSERT_TRUE(wl().drag(at[0] + 120, at[1] + 8, 10, 5, 10));
    EXPECT_TRUE(tree_when([&](const Json& t) {
        const Json* node = find_node(t, kSetup);
        return node && (*node)["rect"]["x"].integer() == at[0] + 100 &&
               (*node)["rect"]["y"].integer() == at[1] + 50;
    })) << "the setup dialog did not move by (100, 50) from "
        << at[0] << "," << at[1] << "\n"
        << output();
}

}  // namespace
}  // namespace tav::testing
