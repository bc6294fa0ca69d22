#include "wayland/cage_session.h"

namespace tav::testing {

CageSession::CageSession(const std::filesystem::path& dir, int outputs)
    : NestedCompositor(dir, "cage", outputs) {
    const std::filesystem::path said = dir_ / "x-display";
    // The shell waits for as long as cage, its parent, runs.
    start_compositor(
        {"cage", "--", "sh", "-c",
         "echo \"$DISPLAY\" > " + said.string() +
             "; while kill -0 $PPID 2>/dev/null; do sleep 0.5; done"},
        {"WLR_BACKENDS=x11", "WLR_X11_OUTPUTS=" + std::to_string(outputs), "WLR_RENDERER=pixman"});
    take_x_display(said, milliseconds(5000));
}

}  // namespace tav::testing
