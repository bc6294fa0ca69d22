#include "wayland/weston_session.h"

#include <fstream>
#include <regex>

#include "support/temp_dir.h"

namespace tav::testing {

WestonSession::WestonSession(const std::filesystem::path& dir, int outputs)
    : NestedCompositor(dir, "weston", outputs) {
    // Its own configuration alone: the panel, XWayland, and no idle time, after which weston
    // would blank and lock its outputs in the middle of a test.
    const std::filesystem::path config = dir_ / "weston.ini";
    {
        std::ofstream out(config);
        out << "[core]\nxwayland=true\nidle-time=0\n[shell]\npanel-position=top\nlocking=false\n";
    }
    give(config);
    start_compositor(
        {"weston", "--backend=x11-backend.so", "--output-count=" + std::to_string(outputs),
         "--width=" + std::to_string(kOutputWidth), "--height=" + std::to_string(kOutputHeight),
         "--socket=wayland-0", "--config=" + config.string()},
        {});
    // weston says which display its XWayland listens on once it does.
    static const std::regex listening("xserver listening on display (:[0-9]+)");
    wait_until(
        [&] {
            std::smatch m;
            const std::string log = read_file(dir_ / "weston.log");
            if (std::regex_search(log, m, listening)) x_display_ = m[1];
            return !x_display_.empty();
        },
        milliseconds(5000));
}

}  // namespace tav::testing
