// A surface whose commits the compositor paces, for the saver's screens and the desktop windows
// alike: what changed since the last commit is kept as damage, and the next buffer goes once the
// compositor's frame callback says that it took the last one. Its shared-memory buffers are its
// own. Destroyed, it lets go of its callback, its buffers and the surface itself; the objects
// that give the surface a role (shells, viewports, subsurfaces) must be gone before that.
#pragma once

#include <wayland-client.h>

#include <vector>

#include "base/dirty_area.h"
#include "base/strip_damage.h"
#include "display/wayland/wayland_buffers.h"

namespace tav::display::wayland {

class PacedSurface {
public:
    explicit PacedSurface(wl_compositor* compositor);
    ~PacedSurface();
    PacedSurface(const PacedSurface&) = delete;
    PacedSurface& operator=(const PacedSurface&) = delete;

    // Null when the compositor's library could not make one (out of memory).
    wl_surface* surface() const { return surface_; }
    // No commit waits for its frame callback.
    bool ready() const { return !frame_; }
    // The scale that its buffers may have for an output of `output_scale`: 1 where the
    // compositor's surfaces take no buffer scale.
    int usable_scale(int output_scale) const;
    // Attaches `buffer` of this scale (each unit of the surface `scale` pixels of it each way),
    // damages what is unsent (in the surface's units), asks for the next frame callback and
    // commits.
    void send(wl_buffer* buffer, int scale = 1);
    // Tells the compositor that the surface's `width` by `height` units hide whatever lies
    // beneath them, so that it need not draw that; it applies with the next commit.
    void set_opaque(int width, int height);
    // Gives up the frame callback asked for: a surface taken off the screen may never hear of
    // it, and its next commit must not wait for it.
    void forget_frame();

    // The outputs that the compositor shows it on, as it said (wl_surface.enter and leave).
    const std::vector<wl_output*>& outputs() const { return outputs_; }

    ShmBuffer buffers[2];
    DirtyArea unsent;  // changed since the last commit
    // Whether the damage is told in a few strips (base/strip_damage.h) rather than tile by
    // tile: for a screen on a compositor that repaints the box of many rectangles.
    bool in_strips = false;

private:
    static void frame_done(void* data, wl_callback* callback, uint32_t time);
    static const wl_callback_listener kFrame;
    static void entered(void* data, wl_surface* surface, wl_output* output);
    static void left(void* data, wl_surface* surface, wl_output* output);
    static const wl_surface_listener kSurface;

    wl_compositor* compositor_;
    wl_surface* surface_ = nullptr;
    wl_callback* frame_ = nullptr;  // the frame callback asked for, until it comes
    int scale_ = 1;                 // the buffer scale set on the surface
    StripDamage strips_;
    std::vector<wl_output*> outputs_;
};

}  // namespace tav::display::wayland
