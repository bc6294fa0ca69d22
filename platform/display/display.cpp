#include "display/display.h"

#include <cstdio>
#include <cstdlib>

#include "base/runtime.h"
#include "display/headless/headless_driver.h"
#ifdef TAVELO_HAVE_SDL
#include "display/sdl/sdl_driver.h"
#endif
#ifdef TAVELO_HAVE_WAYLAND
#include "display/wayland/wayland_driver.h"
#endif
#ifdef TAVELO_HAVE_WEB
#include "display/web/web_driver.h"
#endif

namespace tav::display {
namespace {

// Every backend built into the program: the real screen's when the build has SDL, Wayland's
// when it has the compositor's client library, the page's in the web build, and the headless
// driver always.
const Driver* const kDrivers[] = {
#ifdef TAVELO_HAVE_SDL
    &sdl::driver,
#endif
#ifdef TAVELO_HAVE_WAYLAND
    &wayland::driver,
#endif
#ifdef TAVELO_HAVE_WEB
    &web::driver,
#endif
    &headless::driver,
};

const Driver* g_current = nullptr;
UserQueries g_queries;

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
    for (const char* name : {"sdl", "web"}) {
        const Driver* screen = find(name);
        if (screen && screen->available()) return screen;
    }
    return &headless::driver;
}

void use(const Driver* driver) {
    g_current = driver;
    runtime::set_display_clock(driver ? driver->now_ms : nullptr);
}

void set_user_queries(const UserQueries& queries) { g_queries = queries; }

const UserQueries& user_queries() { return g_queries; }

const Driver& current() {
    if (!g_current) {
        std::fputs("tavelo: internal error: no display is in use\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool active() { return g_current != nullptr; }

}  // namespace tav::display
