// A surface whose commits the compositor paces, for the saver's screens and the desktop windows
// alike: what changed since the last commit is kept as damage, and the next buffer goes once the
// compositor's frame callback says that it took the last one. Its shared-memory buffers are its
// own. Destroyed, it lets go of its callback, its buffers and the surface itself; the objects
// that give the surface a role (shells, viewports, subsurfaces) must be gone before that.
#pragma once

#include <wayland-client.h>

#include "base/dirty_area.h"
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
    // Attaches `buffer`, damages what is unsent, asks for the next frame callback and commits.
    void send(wl_buffer* buffer);
    // Gives up the frame callback asked for: a surface taken off the screen may never hear of
    // it, and its next commit must not wait for it.
    void forget_frame();

    ShmBuffer buffers[2];
    DirtyArea unsent;  // changed since the last commit

private:
    static void frame_done(void* data, wl_callback* callback, uint32_t time);
    static const wl_callback_listener kFrame;

    wl_surface* surface_ = nullptr;
    wl_callback* frame_ = nullptr;  // the frame callback asked for, until it comes
};

}  // namespace tav::display::wayland
