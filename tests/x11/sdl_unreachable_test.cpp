// A real screen that cannot be reached is an error with status 2 that names the variables, not
// a run on SDL's screen in memory that nobody sees: a stale X display, and a Wayland socket
// that no compositor serves.
#include <gtest/gtest.h>

#include "support/tavelo_run.h"

namespace tav::testing {
namespace {

TEST(SdlUnreachable, IsAnErrorWithStatusTwoNotAnInvisibleRun) {
    struct Case {
        const char* display;
        const char* wayland;
    };
    for (const Case& c : {Case{":64999", ""}, Case{"", "wayland-stale"}}) {
        SCOPED_TRACE(std::string(c.display) + " " + c.wayland);
        Sandbox box;
        RunOptions options;
        options.headless = false;
        options.options = {"--display=sdl"};
        options.module_args = {"/s"};
        options.timeout_seconds = 20;
        // An empty runtime folder: no compositor's socket in it, and no X server numbered that
        // high.
        options.env = {{"DISPLAY", c.display},
                       {"WAYLAND_DISPLAY", c.wayland},
                       {"XDG_RUNTIME_DIR", box.dir().path().string()},
                       {"SDL_VIDEODRIVER", ""}};
        const RunResult r = box.run(options);
        EXPECT_EQ(r.status, 2) << r.describe();
        EXPECT_NE(r.err.find("cannot open the screen"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tav::testing
