/*
 * Runs the program under test on a private X server: SetUp brings the server up, start_with
 * launches the binary against the sandbox's directories, and screenshots and xdotool commands then
 * observe and drive it. headless_dump runs the binary through the sandbox with a script instead,
 * and yields the rectangles that center turns into points to click. The counter starts_ ties
 * output() to the log of the latest start.
 */
#include "x11/x11_fixture.h"

#include "support/skip.h"

#include <sstream>
#include <thread>

namespace tav::testing {

void RealScreenTest::SetUp() {
    std::string missing;
    if (!x11_tools_present(&missing)) {
        TAVELO_CANNOT_RUN("these tests need " << missing
                                              << " (Debian packages xvfb, xdotool, "
                                                 "x11-apps; scripts/setup.sh installs them)");
    }
    server_ = std::make_unique<XServer>(
        std::vector<std::string>{std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"},
        box_.dir().path(), server_options_);
    // A fatal failure in SetUp keeps gtest from running the test body, so bodies can use x()
    // without a check; a derived SetUp has to test HasFatalFailure() itself before it goes on.
    ASSERT_TRUE(server_->ok()) << server_->error();
}

std::unique_ptr<Process> RealScreenTest::start(const std::vector<std::string>& module_args) {
    std::vector<std::string> args = {"--display=sdl", "--"};
    args.insert(args.end(), module_args.begin(), module_args.end());
    return start_with(args);
}

std::unique_ptr<Process> RealScreenTest::start_with(const std::vector<std::string>& args,
                                                    const std::vector<std::string>& env) {
    std::vector<std::string> argv = {tavelo_binary(),
                                     "--windows-dir=" + box_.windows_dir().string(),
                                     "--trace=" + box_.dir().file("trace.txt").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment = {
        "DISPLAY=" + x().display(), "WAYLAND_DISPLAY",
        "SDL_VIDEODRIVER=x11",      "TAVELO_WINDOWS_DIR",
        "XSCREENSAVER_WINDOW",      "TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string()};
    environment.insert(environment.end(), env.begin(), env.end());
    // Raised before the log's name is built: the first start writes run-1.log, and output() then
    // reads that same number.
    ++starts_;
    return std::make_unique<Process>(argv, environment,
                                     box_.dir().file("run-" + std::to_string(starts_) + ".log"));
}

std::optional<int> RealScreenTest::finish(Process& program, milliseconds timeout) {
    return finish_or_kill(program, timeout, output());
}

std::string RealScreenTest::output() const {
    return "--- output:\n" + box_.dir().read("run-" + std::to_string(starts_) + ".log");
}

std::optional<Image> RealScreenTest::screenshot_when(const std::function<bool(const Image&)>& done,
                                                     milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string error;
    std::optional<Image> shot;
    // A capture that fails is simply tried again and is reported only if it was the last. A
    // picture that never satisfied `done` comes back without a failure, so callers repeat their
    // check on it.
    do {
        shot = x().screenshot(&error);
        if (shot && done(*shot)) return shot;
        std::this_thread::sleep_for(milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_TRUE(shot) << error;
    return shot;
}

void RealScreenTest::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = 0;
    const std::string out = x().run(argv, &status);
    // The assertion leaves only this helper; the calling test runs on unless it checks
    // HasFatalFailure().
    ASSERT_EQ(status, 0) << "xdotool failed: " << out;
}

void RealScreenTest::click_at(int x_pos, int y_pos) {
    xdotool({"mousemove", std::to_string(x_pos), std::to_string(y_pos), "click", "1"});
}

Json RealScreenTest::headless_dump(const std::vector<std::string>& module_args, Image* snapshot) {
    RunOptions options;
    // The dump and the snapshot come before Escape, while the dialog is still open to be recorded.
    options.script = "wait 200\ndump dump.json\nsnapshot screen.png\nkey Escape\n";
    options.module_args = module_args;
    options.options = {"--screen=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    RunResult r = box_.run(options);
    EXPECT_EQ(r.status, 0) << r.describe();
    if (snapshot) *snapshot = r.png("screen.png");
    return r.json("dump.json");
}

Point RealScreenTest::center(const Json& dump, const std::string& caption, int id) {
    const Json* window = find_window(dump, caption);
    const Json* control = window ? find_control(*window, id) : nullptr;
    EXPECT_TRUE(control) << "no control " << id << " in '" << caption << "'";
    if (!control) return {};
    // The rectangle is left, top, right, bottom: {100, 40, 180, 64} gives the point (140, 52).
    const std::vector<int> r = (*control)["rect"].integers();
    if (r.size() != 4) return {};
    return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
}

}  // namespace tav::testing
