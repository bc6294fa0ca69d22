#include "display/wayland/wayland_screens.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tav::display::wayland {
namespace {

struct Binding {
    SaverScreens* screens;
    SaverScreen* screen;
};

void layer_configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                     uint32_t height) {
    auto* b = static_cast<Binding*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    b->screens->configured(b->screen, width, height);
}

void layer_closed(void* data, zwlr_layer_surface_v1*) { static_cast<Binding*>(data)->screen->closed = true; }

const zwlr_layer_surface_v1_listener kLayer = {layer_configure, layer_closed};

void xdg_configure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* b = static_cast<Binding*>(data);
    xdg_surface_ack_configure(surface, serial);
    b->screens->configured(b->screen, 0, 0);
}

const xdg_surface_listener kXdgSurface = {xdg_configure};

void toplevel_configure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* s = static_cast<Binding*>(data)->screen;
    if (width > 0 && height > 0) {
        s->width = width;
        s->height = height;
    }
}

void toplevel_close(void*, xdg_toplevel*) {}
void toplevel_bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevel = {toplevel_configure, toplevel_close, toplevel_bounds,
                                         toplevel_capabilities};

void buffer_release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener kBuffer = {buffer_release};

void frame_done(void* data, wl_callback* callback, uint32_t) {
    auto* s = static_cast<SaverScreen*>(data);
    s->waiting_for_frame = false;
    s->frame = nullptr;
    wl_callback_destroy(callback);
}
const wl_callback_listener kFrame = {frame_done};

// A buffer of shared memory that the compositor maps too, black at first.
bool make_buffer(wl_shm* shm, int width, int height, ShmBuffer* out) {
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    const int fd = memfd_create("tavelo-screen", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    out->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                            WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    out->pixels = static_cast<uint32_t*>(memory);
    out->bytes = bytes;
    out->width = width;
    out->height = height;
    out->busy = false;
    out->stale.resize(width, height);
    wl_buffer_add_listener(out->buffer, &kBuffer, out);
    return true;
}

void free_buffer(ShmBuffer* b) {
    if (b->buffer) wl_buffer_destroy(b->buffer);
    if (b->pixels) munmap(b->pixels, b->bytes);
    *b = ShmBuffer{};
}

}  // namespace

void SaverScreens::show() {
    if (shown()) return;
    const Point primary{g_->outputs[0].x, g_->outputs[0].y};
    for (size_t i = 0; i < g_->outputs.size(); ++i) {
        const OutputInfo& o = g_->outputs[i];
        auto* s = new SaverScreen;
        s->shows_screen = i == 0;
        s->origin = {o.x - primary.x, o.y - primary.y};
        s->width = o.width;
        s->height = o.height;
        s->surface = wl_compositor_create_surface(g_->compositor);
        auto* binding = new Binding{this, s};
        wl_surface_set_user_data(s->surface, binding);
        if (g_->layer_shell) {
            s->layer = zwlr_layer_shell_v1_get_layer_surface(
                g_->layer_shell, s->surface, o.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "tavelo");
            zwlr_layer_surface_v1_set_anchor(s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                           ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                           ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                           ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
            zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
            zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, 1);
            zwlr_layer_surface_v1_add_listener(s->layer, &kLayer, binding);
        } else {
            s->xdg = xdg_wm_base_get_xdg_surface(g_->wm_base, s->surface);
            xdg_surface_add_listener(s->xdg, &kXdgSurface, binding);
            s->toplevel = xdg_surface_get_toplevel(s->xdg);
            xdg_toplevel_add_listener(s->toplevel, &kToplevel, binding);
            xdg_toplevel_set_title(s->toplevel, "Screen Saver.Tavelo");
            xdg_toplevel_set_app_id(s->toplevel, "tavelo");
            xdg_toplevel_set_fullscreen(s->toplevel, o.output);
        }
        wl_surface_commit(s->surface);
        screens_.push_back(s);
    }
}

void SaverScreens::hide() {
    for (SaverScreen* s : screens_) {
        // Nothing of it may hear from the compositor once it is gone.
        if (s->frame) wl_callback_destroy(s->frame);
        for (ShmBuffer& b : s->buffers) free_buffer(&b);
        if (s->layer) zwlr_layer_surface_v1_destroy(s->layer);
        if (s->toplevel) xdg_toplevel_destroy(s->toplevel);
        if (s->xdg) xdg_surface_destroy(s->xdg);
        delete static_cast<Binding*>(wl_surface_get_user_data(s->surface));
        wl_surface_destroy(s->surface);
        delete s;
    }
    screens_.clear();
}

void SaverScreens::configured(SaverScreen* s, uint32_t width, uint32_t height) {
    if (width > 0 && height > 0) {
        s->width = static_cast<int>(width);
        s->height = static_cast<int>(height);
    }
    s->configured = true;
    if (s->buffers[0].width != s->width || s->buffers[0].height != s->height) make_buffers(*s);
    s->unsent.resize(s->width, s->height);  // all of it is to be sent
}

void SaverScreens::make_buffers(SaverScreen& s) {
    for (ShmBuffer& b : s.buffers) {
        free_buffer(&b);
        make_buffer(g_->shm, s.width, s.height, &b);
    }
}

void SaverScreens::changed(const uint32_t* pixels, int width, int height, const DirtyArea& dirty) {
    pixels_ = pixels;
    fb_width_ = width;
    fb_height_ = height;
    for (SaverScreen* s : screens_) {
        if (!s->shows_screen || !s->configured) continue;
        s->unsent.unite(dirty);
        for (ShmBuffer& b : s->buffers)
            if (b.buffer) b.stale.unite(dirty);
    }
}

void SaverScreens::present() {
    for (SaverScreen* s : screens_) {
        if (s->configured && !s->waiting_for_frame && !s->closed && !s->unsent.empty()) send(*s);
    }
}

void SaverScreens::send(SaverScreen& s) {
    ShmBuffer* b = !s.buffers[0].busy ? &s.buffers[0] : !s.buffers[1].busy ? &s.buffers[1] : nullptr;
    if (!b || !b->buffer || (s.shows_screen && !pixels_)) return;
    if (s.shows_screen) {
        // Bring the buffer up to date: the bands that changed since it was last written.
        b->stale.for_each_rect([&](const Rect& r) {
            const int right = std::min({r.right, b->width, fb_width_});
            const int bottom = std::min({r.bottom, b->height, fb_height_});
            if (right <= r.left) return;
            for (int y = r.top; y < bottom; ++y) {
                std::memcpy(b->pixels + static_cast<size_t>(y) * b->width + r.left,
                            pixels_ + static_cast<size_t>(y) * fb_width_ + r.left,
                            static_cast<size_t>(right - r.left) * 4);
            }
        });
    }
    b->stale.clear();
    wl_surface_attach(s.surface, b->buffer, 0, 0);
    s.unsent.for_each_rect([&](const Rect& r) {
        wl_surface_damage_buffer(s.surface, r.left, r.top, r.width(), r.height());
    });
    s.unsent.clear();
    s.frame = wl_surface_frame(s.surface);
    wl_callback_add_listener(s.frame, &kFrame, &s);
    s.waiting_for_frame = true;
    b->busy = true;
    wl_surface_commit(s.surface);
}

const SaverScreen* SaverScreens::find(wl_surface* surface) const {
    for (const SaverScreen* s : screens_)
        if (s->surface == surface) return s;
    return nullptr;
}

bool SaverScreens::any_closed() const {
    return std::any_of(screens_.begin(), screens_.end(), [](const SaverScreen* s) { return s->closed; });
}

}  // namespace tav::display::wayland
