// weston (the reference compositor) nested in an Xvfb on its X11 backend, with its desktop
// shell (a panel at the top of each output) and XWayland; see nested_session.h.
#pragma once

#include "wayland/nested_session.h"

namespace tav::testing {

class WestonSession : public NestedCompositor {
public:
    WestonSession(const std::filesystem::path& dir, int outputs);
};

}  // namespace tav::testing
