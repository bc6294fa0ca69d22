// KWin nested in an Xvfb on its X11 backend, drawing in software, with XWayland; see
// nested_session.h. The installed binary has a file capability that
// cannot be used as root or in a container, so a copy of it without the capability runs.
#pragma once

#include "wayland/nested_session.h"

namespace tav::testing {

class KwinSession : public NestedCompositor {
public:
    KwinSession(const std::filesystem::path& dir, int outputs);
};

}  // namespace tav::testing
