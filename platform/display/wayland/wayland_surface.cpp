#include "display/wayland/wayland_surface.h"

namespace tav::display::wayland {

const wl_callback_listener PacedSurface::kFrame = {.done = PacedSurface::frame_done};

PacedSurface::PacedSurface(wl_compositor* compositor)
    : surface_(wl_compositor_create_surface(compositor)) {}

PacedSurface::~PacedSurface() {
    // Nothing of it may hear from the compositor once it is gone.
    forget_frame();
    for (ShmBuffer& b : buffers) free_buffer(&b);
    if (surface_) wl_surface_destroy(surface_);
}

void PacedSurface::send(wl_buffer* buffer) {
    if (!surface_ || !buffer) return;
    wl_surface_attach(surface_, buffer, 0, 0);
    unsent.for_each_rect([&](const Rect& r) {
        wl_surface_damage_buffer(surface_, r.left, r.top, r.width(), r.height());
    });
    unsent.clear();
    forget_frame();
    frame_ = wl_surface_frame(surface_);
    if (frame_) wl_callback_add_listener(frame_, &kFrame, this);
    wl_surface_commit(surface_);
}

void PacedSurface::forget_frame() {
    if (frame_) wl_callback_destroy(frame_);
    frame_ = nullptr;
}

void PacedSurface::frame_done(void* data, wl_callback* callback, uint32_t) {
    auto* s = static_cast<PacedSurface*>(data);
    wl_callback_destroy(callback);
    s->frame_ = nullptr;
}

}  // namespace tav::display::wayland
