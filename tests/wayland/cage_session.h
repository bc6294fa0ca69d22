// cage (a kiosk compositor) nested in an Xvfb on the X11 backend of its library, drawing in
// software, with XWayland; see nested_session.h. A kiosk runs one program: here a shell that
// says XWayland's display and then waits for cage to end, so that the tests start theirs as
// its other clients.
#pragma once

#include "wayland/nested_session.h"

namespace tav::testing {

class CageSession : public NestedCompositor {
public:
    CageSession(const std::filesystem::path& dir, int outputs);
};

}  // namespace tav::testing
