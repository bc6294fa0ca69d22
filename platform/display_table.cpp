// The displays built into the program: the real screen's when the build has SDL, Wayland's when
// it has the compositor's client library, the page's in the web build, and the headless display
// always.
#include "display_table.h"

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

}  // namespace

const Driver* find(const std::string& name) {
    for (const Driver* driver : kDrivers) {
        if (name == driver->name) return driver;
    }
    return nullptr;
}

const Driver* pick_default() {
    // The headless display never says it is available, so it is chosen only by name or as
    // this fallback. Wayland comes first where the compositor offers all that the windows
    // need on it; SDL takes X (XWayland, on a Wayland desktop) otherwise.
    for (const char* name : {"wayland", "sdl", "web"}) {
        const Driver* screen = find(name);
        if (screen && screen->available()) return screen;
    }
    return &headless::driver;
}

}  // namespace tav::display
