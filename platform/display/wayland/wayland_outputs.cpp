#include "display/wayland/wayland_outputs.h"

#include <algorithm>

#include "display/wayland/wayland_globals.h"
#include "display/wayland/wayland_listeners.h"
#include "display/wayland/wayland_surface.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace tav::display::wayland {
namespace {

OutputInfo* info_of(Globals* g, wl_output* output) {
    for (OutputInfo& o : g->outputs)
        if (o.output == output) return &o;
    return nullptr;
}

// wl_output.geometry places the output where xdg-output does not (where it does, it says
// logical_position too, and that one stands).
void output_geometry(void* data, wl_output* output, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                     const char*, const char*, int32_t) {
    OutputInfo* o = info_of(static_cast<Globals*>(data), output);
    if (!o || o->laid_out) return;
    o->x = x;
    o->y = y;
}

// An output of version 1 sends no done event: what it tells as it is bound (its place, then
// its modes) is all of it, complete with its current mode.
void output_mode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height,
                 int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* g = static_cast<Globals*>(data);
    OutputInfo* o = info_of(g, output);
    if (!o) return;
    o->width = width;
    o->height = height;
    if (wl_output_get_version(output) < WL_OUTPUT_DONE_SINCE_VERSION) {
        o->done = true;
        g->outputs_changed = true;
    }
}

void output_scale(void* data, wl_output* output, int32_t factor) {
    OutputInfo* o = info_of(static_cast<Globals*>(data), output);
    if (o && factor >= 1) o->scale = std::min<int32_t>(factor, kMaxScale);
}

void output_done(void* data, wl_output* output) {
    auto* g = static_cast<Globals*>(data);
    if (OutputInfo* o = info_of(g, output)) o->done = true;
    g->outputs_changed = true;
}

const wl_output_listener kOutput = {.geometry = output_geometry,
                                    .mode = output_mode,
                                    .done = output_done,
                                    .scale = output_scale,
                                    .name = ignore,
                                    .description = ignore};

// The xdg-output's listener data is its Globals; the output is found by its xdg-output.
OutputInfo* info_of(Globals* g, zxdg_output_v1* layout) {
    for (OutputInfo& o : g->outputs)
        if (o.layout == layout) return &o;
    return nullptr;
}

void layout_position(void* data, zxdg_output_v1* layout, int32_t x, int32_t y) {
    auto* g = static_cast<Globals*>(data);
    OutputInfo* o = info_of(g, layout);
    if (!o) return;
    o->laid_out = true;
    o->x = x;
    o->y = y;
    g->outputs_changed = true;
}

void layout_size(void* data, zxdg_output_v1* layout, int32_t width, int32_t height) {
    auto* g = static_cast<Globals*>(data);
    OutputInfo* o = info_of(g, layout);
    if (!o || width <= 0 || height <= 0) return;
    o->logical_width = width;
    o->logical_height = height;
    g->outputs_changed = true;
}

// Before version 3 the xdg-output has a done event of its own; since, wl_output.done ends
// its changes too.
void layout_done(void* data, zxdg_output_v1*) {
    static_cast<Globals*>(data)->outputs_changed = true;
}

const zxdg_output_v1_listener kLayout = {.logical_position = layout_position,
                                         .logical_size = layout_size,
                                         .done = layout_done,
                                         .name = ignore,
                                         .description = ignore};

void ask_layout(Globals* g, OutputInfo* o) {
    if (!g->output_layout || o->layout) return;
    o->layout = zxdg_output_manager_v1_get_xdg_output(g->output_layout, o->output);
    if (o->layout) zxdg_output_v1_add_listener(o->layout, &kLayout, g);
}

// Integer division rounded up: a fractional scale rounds the output's scale up, and no
// logical pixel of it may be left out.
int over(int device, int scale) { return scale > 1 ? (device + scale - 1) / scale : device; }

}  // namespace

void add_output(Globals* g, wl_registry* registry, uint32_t name, uint32_t version) {
    OutputInfo o;
    o.output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, version < 2 ? version : 2));
    o.name = name;
    if (!o.output) return;
    g->outputs.push_back(o);
    wl_output_add_listener(o.output, &kOutput, g);
    ask_layout(g, &g->outputs.back());
}

void bind_output_layout(Globals* g, wl_registry* registry, uint32_t name, uint32_t version) {
    if (g->output_layout) return;
    g->output_layout = static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
        registry, name, &zxdg_output_manager_v1_interface, version < 3 ? version : 3));
    for (OutputInfo& o : g->outputs) ask_layout(g, &o);
}

void release_output(OutputInfo* o) {
    if (o->layout) zxdg_output_v1_destroy(o->layout);
    o->layout = nullptr;
    wl_output_destroy(o->output);
}

int logical_width(const OutputInfo& o) {
    return o.logical_width > 0 ? o.logical_width : over(o.width, o.scale);
}

int logical_height(const OutputInfo& o) {
    return o.logical_height > 0 ? o.logical_height : over(o.height, o.scale);
}

}  // namespace tav::display::wayland

namespace tav::display::wayland {

int window_scale(const Globals& g, const PacedSurface& surface) {
    const std::vector<wl_output*>& on = surface.outputs();
    int scale = 1;
    for (const OutputInfo& o : g.outputs) {
        const bool counts = on.empty() || std::find(on.begin(), on.end(), o.output) != on.end();
        if (counts && !o.gone) scale = std::max(scale, o.scale);
    }
    return surface.usable_scale(scale);
}

}  // namespace tav::display::wayland
