/*
 * Opens the connection to the compositor, collects what it offers into one Globals and takes it
 * all down again. connect registers the listeners and makes two round trips, during which the
 * registry callbacks fill the struct, and then checks that the result is enough to draw with.
 * Later the same callbacks record seats and outputs that come and go and raise change flags for
 * other code to act on. The listeners hold the address of the Globals, so it must not move between
 * connect and disconnect.
 */
#include "display/wayland/wayland_globals.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "display/wayland/wayland_listeners.h"
#include "display/wayland/wayland_outputs.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tav::display::wayland {
namespace {

// Runs once for each format offered. The events follow the bind made during the first round trip,
// so connect can judge the flag only after the second.
void shm_format(void* data, wl_shm*, uint32_t format) {
    if (format == WL_SHM_FORMAT_XRGB8888) static_cast<Globals*>(data)->xrgb8888 = true;
}
const wl_shm_listener kShm = {.format = shm_format};

// A client that leaves pings unanswered may be treated as hung by the compositor.
void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase = {.ping = ping};

// Binds at the lower of the two versions: offered 6 and wanted 4 gives 4, offered 3 gives 3.
// Asking for more than is offered is a protocol error, which ends the connection.
template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
    return static_cast<T*>(
        wl_registry_bind(registry, name, interface, offered < wanted ? offered : wanted));
}

// Called for the globals present at the start and for those that appear later. An interface that
// matches no branch is ignored.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        g->compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        g->shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
        wl_shm_add_listener(g->shm, &kShm, g);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        // Only recorded, not bound; the version is capped at 5 here because bind is not used.
        g->seats.push_back({name, version < 5 ? version : 5});
        g->seats_changed = true;
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        add_output(g, registry, name, version);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        bind_output_layout(g, registry, name, version);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        g->wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(g->wm_base, &kWmBase, nullptr);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        g->layer_shell =
            bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 1);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        g->viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        g->decorations = bind<zxdg_decoration_manager_v1>(
            registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        g->activation =
            bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        g->subcompositor =
            bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (std::strcmp(interface, "zwlr_screencopy_manager_v1") == 0) {
        // Nothing is bound: the mere presence of this global switches both flags.
        g->keeps_owned_above = false;
        g->repaints_box_of_many_rects = true;
    }
}

// `name` is the number that the registry gave the global, not its interface. A seat's entry can go
// at once, as it holds no proxy; an output is only marked, and keeps its wl_output until
// forget_gone_outputs.
void global_remove(void* data, wl_registry*, uint32_t name) {
    auto* g = static_cast<Globals*>(data);
    if (std::erase_if(g->seats, [&](const SeatGlobal& s) { return s.name == name; }) > 0)
        g->seats_changed = true;
    for (OutputInfo& o : g->outputs) {
        if (o.name != name) continue;
        o.gone = true;
        g->outputs_changed = true;
    }
}

const wl_registry_listener kRegistry = {.global = global, .global_remove = global_remove};

}  // namespace

// On failure `g` is left empty with nothing open, so the caller has nothing to undo.
bool connect(Globals* g, std::string* error) {
    *g = Globals{};
    // Read only for the message: wl_display_connect looks up the variable itself and tries
    // "wayland-0" when it is unset.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    g->display = wl_display_connect(nullptr);
    if (!g->display) {
        *error = std::string("cannot reach the Wayland compositor at WAYLAND_DISPLAY=") +
                 (name ? name : "(unset)");
        return false;
    }
    g->registry = wl_display_get_registry(g->display);
    wl_registry_add_listener(g->registry, &kRegistry, g);
    // The globals, then the outputs' places and modes.
    if (wl_display_roundtrip(g->display) < 0 || wl_display_roundtrip(g->display) < 0) {
        *error = connection_error(g->display) + ", at start";
        disconnect(g);
        return false;
    }
    // The first output matters most, since the driver takes the module's screen size from it.
    const bool sized = !g->outputs.empty() && g->outputs[0].width > 0 && g->outputs[0].height > 0;
    // Either shell will do here, and a missing seat is no failure; offers_everything is stricter
    // on both.
    if (!g->compositor || !g->shm || !sized || (!g->layer_shell && !g->wm_base)) {
        *error =
            "the Wayland compositor offers no screen for the saver (it needs wl_compositor, "
            "wl_shm, an output and a shell)";
        disconnect(g);
        return false;
    }
    // Every buffer of ours is 0x00RRGGBB; a compositor must offer it, but not every one does.
    if (!g->xrgb8888) {
        *error =
            "the Wayland compositor's shared memory takes no XRGB8888 pixels, the only "
            "kind that the saver draws";
        disconnect(g);
        return false;
    }
    return true;
}

// Destroys the bound objects while the display still exists, then the registry and the display
// last. Seats are not touched, so their user must have released them before. A second call returns
// at once, because the struct is emptied at the end.
void disconnect(Globals* g) {
    if (!g->display) return;
    for (OutputInfo& o : g->outputs) release_output(&o);
    if (g->output_layout) zxdg_output_manager_v1_destroy(g->output_layout);
    if (g->viewporter) wp_viewporter_destroy(g->viewporter);
    if (g->layer_shell) zwlr_layer_shell_v1_destroy(g->layer_shell);
    if (g->decorations) zxdg_decoration_manager_v1_destroy(g->decorations);
    if (g->activation) xdg_activation_v1_destroy(g->activation);
    if (g->subcompositor) wl_subcompositor_destroy(g->subcompositor);
    if (g->wm_base) xdg_wm_base_destroy(g->wm_base);
    if (g->shm) wl_shm_destroy(g->shm);
    if (g->compositor) wl_compositor_destroy(g->compositor);
    wl_registry_destroy(g->registry);
    wl_display_disconnect(g->display);
    *g = Globals{};
}

std::string connection_error(wl_display* display) {
    const int code = wl_display_get_error(display);
    // libwayland reports EPROTO when the compositor raised a protocol error; only then are there
    // an interface and an object id to name, as in "error 1 on wl_surface@12".
    if (code == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        const uint32_t error = wl_display_get_protocol_error(display, &interface, &id);
        const std::string object = interface ? interface->name : "an unknown object";
        return "the Wayland compositor refused a request of ours (error " + std::to_string(error) +
               " on " + object + "@" + std::to_string(id) + ")";
    }
    // The driver also comes here when polling shows a hang-up, at which point libwayland may not
    // have recorded an error.
    if (code == 0) return "the Wayland compositor went away";
    return std::string("the Wayland compositor went away (") + std::strerror(code) + ")";
}

// Releases the proxies first, as erasing an entry would lose the pointers. Erasing shifts the
// later entries, so pointers and indexes into the list do not survive this call.
void forget_gone_outputs(Globals* g) {
    for (OutputInfo& o : g->outputs)
        if (o.gone) release_output(&o);
    std::erase_if(g->outputs, [](const OutputInfo& o) { return o.gone; });
}

// Probes with a connection of its own and closes it again, leaving the driver's state alone. An
// unset or empty WAYLAND_DISPLAY means no, without trying the default socket.
bool offers_everything() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return false;
    Globals g;
    std::string error;
    if (!connect(&g, &error)) return false;
    // connect is content with the layer shell alone, but desktop windows need xdg-shell, and a
    // seat for input.
    const bool everything = g.wm_base && !g.seats.empty();
    disconnect(&g);
    return everything;
}

}  // namespace tav::display::wayland
