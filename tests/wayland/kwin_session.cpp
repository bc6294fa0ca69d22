#include "wayland/kwin_session.h"

#include "support/process.h"

namespace tav::testing {

KwinSession::KwinSession(const std::filesystem::path& dir, int outputs)
    : NestedCompositor(dir, "kwin", outputs) {
    const std::string installed = run({"sh", "-c", "command -v kwin_wayland"});
    const std::filesystem::path copy = dir_ / "kwin_wayland";
    std::error_code failed;
    std::filesystem::copy_file(installed.substr(0, installed.find('\n')), copy, failed);
    if (failed) {
        error_ = "cannot copy kwin_wayland: " + failed.message();
        return;
    }
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec);
    give(copy);
    // KWin runs its programs once it is up, with XWayland's DISPLAY: the first one says it.
    const std::filesystem::path said = dir_ / "x-display";
    // It runs without a D-Bus session (its global shortcuts need one, which the tests do not),
    // as the compositor's own process, so that stopping the session ends it.
    start_compositor(
        {copy.string(), "--x11-display", host_display(), "--output-count", std::to_string(outputs),
         "--width", std::to_string(kOutputWidth), "--height", std::to_string(kOutputHeight),
         "--socket", "wayland-0", "--xwayland", "--no-lockscreen", "--no-global-shortcuts",
         "--no-kactivities", "sh -c 'echo \"$DISPLAY\" > " + said.string() + "'"},
        {"KWIN_COMPOSE=Q", "QT_QPA_PLATFORM=wayland"});
    take_x_display(said, milliseconds(10000));
}

}  // namespace tav::testing
