/*
 * Runs a Wayland compositor as a client of a private X server and drives it from that side: input
 * goes in through xdotool and pictures come from the X server, so neither needs help from the
 * compositor. The constructor readies the folders and the X server, start_compositor launches the
 * process and lines its windows up, and take_x_display comes after that. A step that fails leaves
 * its text in error_, and the later start steps return at once when ok() is false.
 */
#include "wayland/nested_session.h"

#include <sys/stat.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace tav::testing {

constexpr milliseconds kStartTimeout{20000};

NestedCompositor::NestedCompositor(const std::filesystem::path& dir, const std::string& name,
                                   int outputs)
    : Session(dir / name, true), name_(name), outputs_(outputs) {
    // The scratch folder is reachable (not readable) for the compositor's user; below it the
    // session's folder is its own, and its runtime folder its alone.
    chmod(dir.c_str(), 0711);
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::create_directories(dir_ / "home");
    // This folder lies beside the session's folder, not in it, so handing over dir_ does not
    // include it.
    std::filesystem::create_directories(dir / "host");
    give(dir_);
    chmod((dir_ / "runtime").c_str(), 0700);
    // Room for the outputs side by side; any user may connect, as the compositor's does.
    host_ = std::make_unique<XServer>(
        std::vector<std::string>{std::to_string(kOutputWidth * outputs) + "x" +
                                 std::to_string(kOutputHeight) + "x24"},
        dir / "host", std::vector<std::string>{"-ac"});
    if (!host_->ok()) error_ = host_->error();
}

NestedCompositor::~NestedCompositor() {
    // The compositor draws on host_, so it is stopped here, while that X server still exists.
    if (compositor_) stop(*compositor_);
}

void NestedCompositor::start_compositor(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& env) {
    if (!ok()) return;
    // A bare name, without "=", leaves that variable out, so the compositor does not pick up a
    // display or socket of the desktop running the test.
    std::vector<std::string> all = {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
                                    "HOME=" + (dir_ / "home").string(),
                                    "XDG_CONFIG_HOME=" + (dir_ / "home" / ".config").string(),
                                    "DISPLAY=" + host_->display(),
                                    "WAYLAND_DISPLAY",
                                    "WAYLAND_SOCKET",
                                    "XAUTHORITY",
                                    "SDL_VIDEODRIVER"};
    all.insert(all.end(), env.begin(), env.end());
    const std::filesystem::path log = dir_ / (name_ + ".log");
    compositor_ = std::make_unique<Process>(as_nobody_when_root(argv), all, log);
    const bool up = wait_until(
        [&] {
            // A process that has ended also stops the wait, so a crash at start is reported at
            // once and not after the whole timeout; hence running() is asked again below.
            return std::filesystem::exists(dir_ / "runtime" / "wayland-0") ||
                   !compositor_->running();
        },
        kStartTimeout);
    if (!up || !compositor_->running()) {
        error_ = name_ + " did not start:\n" + read_file(log);
        return;
    }
    if (!place_outputs()) error_ = name_ + "'s outputs did not come:\n" + read_file(log);
}

void NestedCompositor::take_x_display(const std::filesystem::path& said, milliseconds timeout) {
    if (!ok()) return;
    // The shell creates the file before echo fills it, so an empty text means try again. Running
    // out of time sets no error: x_display_ stays empty and clients get no DISPLAY.
    wait_until(
        [&] {
            const std::string text = read_file(said);
            x_display_ = text.substr(0, text.find('\n'));
            return !x_display_.empty();
        },
        timeout);
}

// The compositor's windows of an output's size, in the order they were made (their ids), go
// side by side from the left.
bool NestedCompositor::place_outputs() {
    std::vector<unsigned long> windows;
    const bool all_came = wait_until(
        [&] {
            // Each poll counts afresh; otherwise a window seen twice would count as two outputs.
            windows.clear();
            for (unsigned long w : host_->viewable_top_levels(0)) {
                const std::string shape =
                    host_->run({"xdotool", "getwindowgeometry", "--shell", std::to_string(w)});
                // The closing newline makes the height match whole: 768 does not match 7680.
                const std::string size = "WIDTH=" + std::to_string(kOutputWidth) +
                                         "\nHEIGHT=" + std::to_string(kOutputHeight) + "\n";
                if (shape.find(size) != std::string::npos) windows.push_back(w);
            }
            return static_cast<int>(windows.size()) == outputs_;
        },
        kStartTimeout, milliseconds(100));
    if (!all_came) return false;
    std::sort(windows.begin(), windows.end());
    for (size_t i = 0; i < windows.size(); ++i) {
        // With two outputs the windows go to x 0 and 1024, filling the 2048 pixel wide screen.
        const std::string x = std::to_string(static_cast<int>(i) * kOutputWidth);
        if (!xdotool({"windowmove", "--sync", std::to_string(windows[i]), x, "0"})) return false;
    }
    return true;
}

std::vector<std::string> NestedCompositor::client_environment(bool wayland) const {
    // DISPLAY is XWayland's or absent, never the host server's, where a client would open its
    // window beside the compositor.
    return {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HOME=" + (dir_ / "home").string(),
            x_display_.empty() ? std::string("DISPLAY") : "DISPLAY=" + x_display_,
            wayland ? std::string("WAYLAND_DISPLAY=wayland-0") : std::string("WAYLAND_DISPLAY"),
            "XAUTHORITY",
            "SDL_VIDEODRIVER",
            "XDG_CONFIG_HOME",
            "SWAYSOCK"};
}

std::optional<Image> NestedCompositor::screenshot(std::string* error) const {
    return host_->screenshot(error);
}

bool NestedCompositor::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Starts as a failure, so a run that sets no status is not taken for success.
    int status = -1;
    host_->run(argv, &status);
    return status == 0;
}

bool NestedCompositor::pointer_to(int x, int y) const {
    // As the windows start at the root's corner, root and layout coordinates agree: x 1100 is
    // column 76 of the second output.
    return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

bool NestedCompositor::click() const { return xdotool({"click", "1"}); }

bool NestedCompositor::key(const std::string& name) const { return xdotool({"key", name}); }

bool NestedCompositor::type(const std::string& text) const {
    return xdotool({"type", "--delay", "30", text});
}

}  // namespace tav::testing
