/*
 * Wraps one compositor surface and paces what is drawn on it. Callers mark changes in unsent, and
 * send turns them into damage, attaches the buffer, asks for a frame callback and commits. The
 * callback clears frame_ once the compositor answers. Enter and leave events keep outputs_ as the
 * set of outputs that the surface lies on.
 */
#include "display/wayland/wayland_surface.h"

#include <algorithm>

namespace tav::display::wayland {

const wl_callback_listener PacedSurface::kFrame = {.done = PacedSurface::frame_done};
const wl_surface_listener PacedSurface::kSurface = {.enter = PacedSurface::entered,
                                                    .leave = PacedSurface::left};

PacedSurface::PacedSurface(wl_compositor* compositor)
    : compositor_(compositor), surface_(wl_compositor_create_surface(compositor)) {
    if (surface_) wl_surface_add_listener(surface_, &kSurface, this);
}

void PacedSurface::entered(void* data, wl_surface*, wl_output* output) {
    auto* s = static_cast<PacedSurface*>(data);
    if (std::find(s->outputs_.begin(), s->outputs_.end(), output) == s->outputs_.end())
        s->outputs_.push_back(output);
}

void PacedSurface::left(void* data, wl_surface*, wl_output* output) {
    std::erase(static_cast<PacedSurface*>(data)->outputs_, output);
}

PacedSurface::~PacedSurface() {
    // Nothing of it may hear from the compositor once it is gone.
    forget_frame();
    for (ShmBuffer& b : buffers) free_buffer(&b);
    if (surface_) wl_surface_destroy(surface_);
}

// A surface too old for buffer scales gets 1; otherwise an output scale of 0 becomes 1, and one
// above kMaxScale becomes kMaxScale.
int PacedSurface::usable_scale(int output_scale) const {
    if (!surface_ || wl_surface_get_version(surface_) < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        return 1;
    return std::clamp(output_scale, 1, kMaxScale);
}

void PacedSurface::send(wl_buffer* buffer, int scale) {
    // Returning here keeps unsent, so its marks go out with a later send.
    if (!surface_ || !buffer) return;
    if (scale != scale_) {
        wl_surface_set_buffer_scale(surface_, scale);
        scale_ = scale;
    }
    wl_surface_attach(surface_, buffer, 0, 0);
    // Marks are in unscaled pixels, damage in the buffer's: at scale 2, a 20x5 mark at 10,20
    // becomes 40x10 at 20,40.
    const auto damage = [&](const Rect& r) {
        wl_surface_damage_buffer(surface_, r.left * scale, r.top * scale, r.width() * scale,
                                 r.height() * scale);
    };
    if (in_strips) {
        strips_.tell(unsent, damage);
    } else {
        unsent.for_each_rect(damage);
    }
    unsent.clear();
    forget_frame();
    // Must come before the commit, as the callback belongs to the state that the commit applies.
    frame_ = wl_surface_frame(surface_);
    if (frame_) wl_callback_add_listener(frame_, &kFrame, this);
    wl_surface_commit(surface_);
}

void PacedSurface::set_opaque(int width, int height) {
    if (!surface_) return;
    // Without the region (no memory for it) the compositor only draws more than it must.
    wl_region* region = wl_compositor_create_region(compositor_);
    if (!region) return;
    wl_region_add(region, 0, 0, width, height);
    // The compositor copies the region, so ours can go at once; it takes effect with the next
    // commit.
    wl_surface_set_opaque_region(surface_, region);
    wl_region_destroy(region);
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
