/*
 * Foretells whether SDL would pick Wayland, from environment variables alone, and asks the
 * compositor which of the four interfaces named here it lacks. The second question opens a short
 * connection of its own, lets the registry's announcements fill a set of flags, closes the
 * connection and turns the flags still false into a phrase for a message.
 */
#include "display/sdl/sdl_wayland_check.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef TAVELO_SDL_WAYLAND_CHECK
#include <wayland-client.h>
#endif

namespace tav::display::sdl {
namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

#ifdef TAVELO_SDL_WAYLAND_CHECK

struct Offered {
    bool compositor = false;
    bool shm = false;
    bool shell = false;
    bool seat = false;
};

void global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto* o = static_cast<Offered*>(data);
    if (std::strcmp(interface, "wl_compositor") == 0) o->compositor = true;
    if (std::strcmp(interface, "wl_shm") == 0) o->shm = true;
    if (std::strcmp(interface, "xdg_wm_base") == 0) o->shell = true;
    if (std::strcmp(interface, "wl_seat") == 0) o->seat = true;
}
// Has to exist though it does nothing: libwayland aborts when an event arrives for a null listener
// entry.
void global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {.global = global, .global_remove = global_remove};

#endif

}  // namespace

bool sdl_would_take_wayland() {
    // A driver that is named decides alone, by its first seven characters: "wayland,x11" gives
    // true, "x11,wayland" false, whatever the display variables hold.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver)
        return std::strncmp(driver, "wayland", 7) == 0;
    return !set("DISPLAY") && set("WAYLAND_DISPLAY");
}

std::string wayland_lacks_for_sdl() {
#ifdef TAVELO_SDL_WAYLAND_CHECK
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return {};
    Offered offered;
    wl_registry* registry = wl_display_get_registry(display);
    if (registry) wl_registry_add_listener(registry, &kRegistry, &offered);
    // The round trip returns once the compositor has handled the registry request, so global() has
    // run for every interface by then and the flags are final.
    const bool answered = registry && wl_display_roundtrip(display) >= 0;
    if (registry) wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // Without this, a failed round trip would report all four as missing.
    if (!answered) return {};
    std::vector<const char*> missing;
    if (!offered.compositor) missing.push_back("a compositor (wl_compositor)");
    if (!offered.shm) missing.push_back("shared memory (wl_shm)");
    if (!offered.shell) missing.push_back("desktop windows (xdg-shell)");
    if (!offered.seat) missing.push_back("a seat (wl_seat)");
    std::string words;
    // Three entries join as "a, b and c": i = 1 gets the comma, i = 2 is the last and gets " and
    // ".
    for (size_t i = 0; i < missing.size(); ++i)
        words += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + std::string(missing[i]);
    return words;
#else
    return {};
#endif
}

}  // namespace tav::display::sdl
