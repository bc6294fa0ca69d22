// The fixture of the tests that run `tavelo --display=sdl` on a private Xvfb screen of
// 1024x768: the sandbox's Windows and runtime directories, the program started on the screen,
// and the headless display at the same size for where the controls are and how they look.
// A machine without Xvfb, xdotool or xwd cannot run these tests, and says what is missing
// (support/skip.h: a skip in a developer's run, a failure under ./test.sh).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "support/json.h"
#include "support/tavelo_run.h"
#include "x11/x11_session.h"

namespace tav::testing {

// The setup dialog and the dialog it opens, by their captions, and the controls that the tests
// press.
inline constexpr char kSetup[] = "Bremik Screen Saver Setup";
inline constexpr char kChangePassword[] = "Change Password";
inline constexpr int kIdOk = 1;
inline constexpr int kIdSetPassword = 201;
inline constexpr int kIdProtected = 202;

class RealScreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override;

    XServer& x() { return *server_; }
    const Sandbox& box() const { return box_; }

    // Starts the program on the X screen with the module's command line `module_args`.
    std::unique_ptr<Process> start(const std::vector<std::string>& module_args);
    // Starts it with the sandbox's directories and a trace, then `args` as they stand, with
    // the further environment `env` ("NAME=value").
    std::unique_ptr<Process> start_with(const std::vector<std::string>& args,
                                        const std::vector<std::string>& env = {});
    // Waits for the program's end; a failure, and the program killed, when it runs on.
    std::optional<int> finish(Process& program, milliseconds timeout = kWindowTimeout);
    // Everything that the last program started here printed, for failure messages.
    std::string output() const;

    // Takes screenshots until `done` holds for one, or the timeout passes; the last one taken
    // (nothing, with a failure, when xwd gave none).
    std::optional<Image> screenshot_when(const std::function<bool(const Image&)>& done,
                                         milliseconds timeout = kWindowTimeout);

    // Sends keys, clicks or pointer movements: the arguments of one xdotool command.
    void xdotool(const std::vector<std::string>& args);
    // Clicks a point of the module's screen, which is the X screen without a window manager.
    void click_at(int x, int y);

    // A headless run of the same module command line at the same screen size that dumps its
    // windows and takes a snapshot once the first window has painted.
    Json headless_dump(const std::vector<std::string>& module_args, Image* snapshot = nullptr);
    // The centre of a control in a headless dump's window.
    static Point center(const Json& dump, const std::string& caption, int id);

    // Further options for the X server, set before SetUp.
    std::vector<std::string> server_options_;

private:
    Sandbox box_;
    std::unique_ptr<XServer> server_;
    int starts_ = 0;
};

}  // namespace tav::testing
