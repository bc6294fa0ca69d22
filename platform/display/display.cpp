#include "display/display.h"

#include <cstdio>
#include <cstdlib>

#include "display/headless/headless_driver.h"

namespace tav::display {
namespace {

// Every backend built into the program. A real screen's driver joins this list when it is
// written; the headless driver is always there.
const Driver* const kDrivers[] = {
    &headless::driver,
};

const Driver* g_current = nullptr;

}  // namespace

const Driver* find(const std::string& name) {
    for (const Driver* driver : kDrivers) {
        if (name == driver->name) return driver;
    }
    return nullptr;
}

const Driver* pick_default() {
    // The headless display never says it is available, so it is chosen only by name or as
    // this fallback.
    const Driver* screen = find("sdl");
    if (screen && screen->available()) return screen;
    return &headless::driver;
}

void use(const Driver* driver) { g_current = driver; }

const Driver& current() {
    if (!g_current) {
        std::fputs("tavelo: internal error: no display is in use\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool active() { return g_current != nullptr; }

}  // namespace tav::display
