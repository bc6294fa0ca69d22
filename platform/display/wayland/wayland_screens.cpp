#include "display/wayland/wayland_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "display/wayland/wayland_listeners.h"
#include "display/wayland/wayland_outputs.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tav::display::wayland {
namespace {

SaverScreen* of(void* data) { return static_cast<SaverScreen*>(data); }

void layer_configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                     uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    of(data)->owner->configured(of(data), width, height);
}

// The compositor closes a layer surface when its output goes; the screen goes with the output.
void layer_closed(void* data, zwlr_layer_surface_v1*) { of(data)->closed = true; }

const zwlr_layer_surface_v1_listener kLayer = {.configure = layer_configure,
                                               .closed = layer_closed};

void xdg_configure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    of(data)->owner->configured(of(data), 0, 0);
}

const xdg_surface_listener kXdgSurface = {.configure = xdg_configure};

void toplevel_configure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    if (width > 0 && height > 0) {
        of(data)->width = width;
        of(data)->height = height;
        of(data)->sized = true;
    }
}

const xdg_toplevel_listener kToplevel = {.configure = toplevel_configure,
                                         .close = ignore,
                                         .configure_bounds = ignore,
                                         .wm_capabilities = ignore};

void frame_buffer_release(void* data, wl_buffer*) {
    static_cast<SaverScreens*>(data)->frame_released();
}
const wl_buffer_listener kFrameBuffer = {.release = frame_buffer_release};

}  // namespace

SaverScreen::~SaverScreen() {
    // The objects that give the surface its role go before it (PacedSurface's destructor).
    if (viewport) wp_viewport_destroy(viewport);
    if (layer) zwlr_layer_surface_v1_destroy(layer);
    if (toplevel) xdg_toplevel_destroy(toplevel);
    if (xdg) xdg_surface_destroy(xdg);
}

void SaverScreens::show() {
    if (shown_) return;
    shown_ = true;
    shown_us_ = 0;
    // A full-screen window's first configure tells whether the compositor spreads it over all
    // the outputs: until then only the first output's screen is made (cover_the_rest).
    for (const OutputInfo& o : g_->outputs) {
        if (!o.done || o.gone) continue;
        add(o, screens_.empty());
        if (!g_->layer_shell) break;
    }
    place();
}

// How long the black screens of the other outputs wait for the first screen's configure with
// a size, on a compositor without the layer shell.
constexpr uint64_t kSpreadWaitUs = 300000;

// Every output without a screen gets a black one, but where one screen covers all of them,
// and while the first one's size is yet to tell whether it does.
void SaverScreens::cover_the_rest(uint64_t now_us) {
    if (!shown_ || spread_) return;
    if (shown_us_ == 0) shown_us_ = now_us;
    const bool sized = std::any_of(screens_.begin(), screens_.end(),
                                   [](const auto& s) { return s->shows_screen && s->sized; });
    if (!g_->layer_shell && !sized && now_us - shown_us_ < kSpreadWaitUs) return;
    bool added = false;
    for (const OutputInfo& o : g_->outputs) {
        const bool covered = std::any_of(screens_.begin(), screens_.end(),
                                         [&](const auto& s) { return s->output == o.output; });
        if (!o.done || o.gone || covered) continue;
        add(o, screens_.empty());
        added = true;
    }
    if (added) place();
}

void SaverScreens::add(const OutputInfo& o, bool shows_screen) {
    if (auto s = make_screen(o, shows_screen)) screens_.push_back(std::move(s));
    else
        std::fputs("tavelo: no memory for the saver's screen on an output; it stays uncovered\n",
                   stderr);
}

std::unique_ptr<SaverScreen> SaverScreens::make_screen(const OutputInfo& o, bool shows_screen) {
    auto owned = std::make_unique<SaverScreen>(this, g_->compositor, o.output);
    SaverScreen* s = owned.get();
    // A screen whose objects cannot be had (no memory) is not made.
    wl_surface* surface = s->paced.surface();
    if (!surface) return nullptr;
    s->shows_screen = shows_screen;
    // The saver's polygon changes along all its edges at once: told tile by tile, that is many
    // rectangles, and such a compositor would repaint all of their box.
    s->paced.in_strips = shows_screen && g_->repaints_box_of_many_rects;
    s->width = logical_width(o);
    s->height = logical_height(o);
    if (g_->viewporter) s->viewport = wp_viewporter_get_viewport(g_->viewporter, surface);
    if (g_->layer_shell) {
        s->layer = zwlr_layer_shell_v1_get_layer_surface(
            g_->layer_shell, surface, o.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "tavelo");
        if (!s->layer) return nullptr;
        zwlr_layer_surface_v1_set_anchor(
            s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, 1);
        zwlr_layer_surface_v1_add_listener(s->layer, &kLayer, s);
    } else {
        s->xdg = xdg_wm_base_get_xdg_surface(g_->wm_base, surface);
        if (!s->xdg) return nullptr;
        xdg_surface_add_listener(s->xdg, &kXdgSurface, s);
        s->toplevel = xdg_surface_get_toplevel(s->xdg);
        if (!s->toplevel) return nullptr;
        xdg_toplevel_add_listener(s->toplevel, &kToplevel, s);
        xdg_toplevel_set_title(s->toplevel, "Screen Saver.Tavelo");
        xdg_toplevel_set_app_id(s->toplevel, "tavelo");
        xdg_toplevel_set_fullscreen(s->toplevel, o.output);
    }
    wl_surface_commit(surface);
    return owned;
}

void SaverScreens::hide() {
    screens_.clear();
    if (frame_buffer_) wl_buffer_destroy(frame_buffer_);
    frame_buffer_ = nullptr;
    frame_pixels_ = nullptr;
    frame_busy_ = false;
    frame_releases_ = false;
    shown_ = false;
    spread_ = false;
}

// Each screen's place on the module's screen: its output's, from the output that shows it.
void SaverScreens::place() {
    const auto info = [&](const SaverScreen& s) {
        return std::find_if(g_->outputs.begin(), g_->outputs.end(),
                            [&](const OutputInfo& o) { return o.output == s.output; });
    };
    const auto first = std::find_if(screens_.begin(), screens_.end(),
                                    [](const auto& s) { return s->shows_screen; });
    if (first == screens_.end()) return;
    const auto primary = info(**first);
    if (primary == g_->outputs.end()) return;
    for (const auto& s : screens_) {
        const auto o = info(*s);
        if (o != g_->outputs.end()) s->origin = {o->x - primary->x, o->y - primary->y};
    }
    // A screen over all the outputs starts where the layout does, as do those that are yet
    // to go: the pointer may come to one of them first.
    if (spread_) {
        const Rect all = layout_bounds();
        for (const auto& s : screens_) s->origin = {all.left - primary->x, all.top - primary->y};
    }
}

// The rectangle that the outputs fill together, in the layout's logical pixels.
Rect SaverScreens::layout_bounds() const {
    Rect all;
    for (const OutputInfo& o : g_->outputs)
        if (o.done && !o.gone)
            all = unite(all, Rect{o.x, o.y, o.x + logical_width(o), o.y + logical_height(o)});
    return all;
}

// An output that went takes its screen; one that came gets a black screen; when the screen
// that showed the module's went, the first one left shows it.
void SaverScreens::follow_outputs() {
    if (!g_->outputs_changed) return;
    g_->outputs_changed = false;
    if (!shown_) return forget_gone_outputs(g_);
    std::erase_if(screens_, [&](const auto& s) {
        return std::any_of(g_->outputs.begin(), g_->outputs.end(),
                           [&](const OutputInfo& o) { return o.output == s->output && o.gone; });
    });
    forget_gone_outputs(g_);
    // Over all the outputs, one screen covers them, and a new one is made only for none.
    if (spread_ && screens_.empty()) {
        for (const OutputInfo& o : g_->outputs) {
            if (!o.done || o.gone) continue;
            add(o, true);
            break;
        }
    }
    const bool showing = std::any_of(screens_.begin(), screens_.end(),
                                     [](const auto& s) { return s->shows_screen; });
    if (!showing && !screens_.empty()) {
        screens_[0]->shows_screen = true;
        if (screens_[0]->configured) prepare(*screens_[0]);
    }
    // An output whose scale changed gets buffers of its new scale.
    for (const auto& s : screens_)
        if (s->shows_screen && s->configured && s->scale != output_scale(*s)) prepare(*s);
    place();
}

void SaverScreens::configured(SaverScreen* s, uint32_t width, uint32_t height) {
    if (width > 0 && height > 0) {
        s->width = static_cast<int>(width);
        s->height = static_cast<int>(height);
    }
    s->configured = true;
    note_spread(*s);
    prepare(*s);
}

// A full-screen window larger than its output has been given all of them: the screens that
// would be black go, as they would lie over the one that shows the module's (see the header).
void SaverScreens::note_spread(const SaverScreen& s) {
    if (!s.toplevel || spread_) return;
    const auto o = std::find_if(g_->outputs.begin(), g_->outputs.end(),
                                [&](const OutputInfo& i) { return i.output == s.output; });
    if (o == g_->outputs.end()) return;
    if (s.width <= logical_width(*o) && s.height <= logical_height(*o)) return;
    spread_ = true;
    place();
}

// A black screen's buffer is this many times smaller each way than its output where the
// viewporter scales it up: a factor that a compositor sampling in fixed point (sway drawing in
// software) steps through exactly. A single pixel scaled to the output left its last rows
// uncovered there, from the rounding of the step.
constexpr int kBlackScale = 8;

// The scale of the screen's output, as its surface can take it.
int SaverScreens::output_scale(const SaverScreen& s) const {
    if (spread_) return 1;  // the outputs under one screen may each have their own scale
    for (const OutputInfo& o : g_->outputs)
        if (o.output == s.output) return s.paced.usable_scale(o.scale);
    return 1;
}

// Gives the screen the buffer it shows and marks all of it to be sent: the framebuffer where
// it is shared, else copies of it (enlarged on a scaled output); black for the others. The
// viewporter fits each to the size that the compositor configured.
void SaverScreens::prepare(SaverScreen& s) {
    ShmBuffer* buffers = s.paced.buffers;
    int width = s.width;
    int height = s.height;
    bool made = true;
    s.scale = s.shows_screen ? output_scale(s) : 1;
    if (shares(s)) {
        for (int i = 0; i < 2; ++i) free_buffer(&buffers[i]);
        width = fb_width_;
        height = fb_height_;
    } else if (s.shows_screen) {
        for (int i = 0; i < 2; ++i)
            made = size_buffer(g_->shm, width, height, &buffers[i], s.scale) && made;
    } else {
        const int k = s.viewport ? kBlackScale : 1;
        width = (s.width + k - 1) / k;
        height = (s.height + k - 1) / k;
        made = size_buffer(g_->shm, width, height, &buffers[0]);
        // Where even that cannot be had (a huge output under a limit of memory), one black
        // pixel that the viewporter scales still covers the output.
        if (!made && s.viewport && s.width > 0 && s.height > 0) {
            width = height = 1;
            made = size_buffer(g_->shm, 1, 1, &buffers[0]);
        }
        free_buffer(&buffers[1]);
    }
    if (!made) return refuse(s, width, height);
    if (s.viewport) {
        const bool black = !s.shows_screen;
        const bool fits = black ? false : width == s.width && height == s.height;
        // The source in 24.8 fixed point: the output's size over the factor, exactly (or the
        // one pixel); all -1 for the whole buffer.
        const wl_fixed_t none = wl_fixed_from_int(-1);
        const bool pixel = black && width == 1 && height == 1;
        const wl_fixed_t source_w = pixel   ? wl_fixed_from_int(1)
                                    : black ? wl_fixed_from_int(s.width) / kBlackScale
                                            : none;
        const wl_fixed_t source_h = pixel   ? wl_fixed_from_int(1)
                                    : black ? wl_fixed_from_int(s.height) / kBlackScale
                                            : none;
        const wl_fixed_t origin = black ? 0 : none;
        wp_viewport_set_source(s.viewport, origin, origin, source_w, source_h);
        wp_viewport_set_destination(s.viewport, fits ? -1 : s.width, fits ? -1 : s.height);
    }
    // Every screen hides all beneath it: the compositor need not draw what lies under it.
    s.paced.set_opaque(s.width, s.height);
    s.paced.unsent.resize(width, height);  // all of it is to be sent
}

// A screen whose buffer cannot be had is left without one, and the output uncovered; the user
// is told why, once for each screen.
void SaverScreens::refuse(SaverScreen& s, int width, int height) {
    s.paced.unsent.clear();
    if (s.refused) return;
    s.refused = true;
    const std::string why = buffer_size_refused(width, height);
    std::fprintf(stderr, "tavelo: an output of %dx%d pixels stays uncovered: %s\n", s.width,
                 s.height, why.empty() ? "there is no memory for its buffer" : why.c_str());
}

// The framebuffer's own file as one buffer (the compositor maps the file; nothing is copied).
void SaverScreens::share_frame(int fd, size_t bytes) {
    if (frame_buffer_) wl_buffer_destroy(frame_buffer_);
    frame_buffer_ = nullptr;
    frame_busy_ = false;
    frame_pixels_ = pixels_;
    frame_fd_ = fd;
    frame_bytes_ = bytes;
    if (fd < 0 || bytes > kMaxBufferBytes) return;
    // Where the compositor's library has no memory for it, the copies serve instead.
    wl_shm_pool* pool = wl_shm_create_pool(g_->shm, fd, static_cast<int32_t>(bytes));
    if (!pool) return;
    frame_buffer_ = wl_shm_pool_create_buffer(pool, 0, fb_width_, fb_height_, fb_width_ * 4,
                                              WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    if (frame_buffer_) wl_buffer_add_listener(frame_buffer_, &kFrameBuffer, this);
}

void SaverScreens::changed(const uint32_t* pixels, int width, int height, int shared_fd,
                           const DirtyArea& dirty) {
    const bool new_frame = pixels != frame_pixels_ || width != fb_width_ || height != fb_height_;
    pixels_ = pixels;
    fb_width_ = width;
    fb_height_ = height;
    if (new_frame && shown_) {
        share_frame(shared_fd, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (const auto& s : screens_)
            if (s->shows_screen && s->configured) prepare(*s);
    }
    for (const auto& s : screens_) {
        if (!s->shows_screen || !s->configured) continue;
        const Point at = screen_at(*s);
        if (at.x == 0 && at.y == 0 && !spread_) {
            s->paced.unsent.unite(dirty);
            for (ShmBuffer& b : s->paced.buffers)
                if (b.buffer) b.stale.unite(dirty);
            continue;
        }
        dirty.for_each_rect([&](const Rect& r) {
            const Rect moved{r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y};
            s->paced.unsent.mark(moved);
            for (ShmBuffer& b : s->paced.buffers)
                if (b.buffer) b.stale.mark(moved);
        });
    }
}

// How often the screens are made again after the compositor closed them, all told: a compositor
// that closes every new one at once must not keep the saver making them.
constexpr int kMaxRemakes = 20;

// A screen that the compositor closed while its output stays is made again, as the output must
// not be left uncovered; one whose output went goes with it (follow_outputs).
void SaverScreens::remake_closed() {
    bool remade = false;
    for (auto& s : screens_) {
        if (!s->closed) continue;
        const auto stays = [&](const OutputInfo& i) { return i.output == s->output && !i.gone; };
        const auto o = std::find_if(g_->outputs.begin(), g_->outputs.end(), stays);
        if (o == g_->outputs.end()) continue;
        if (remakes_ == kMaxRemakes) {
            ++remakes_;
            std::fputs(
                "tavelo: the Wayland compositor keeps closing the saver's screens; an "
                "output stays uncovered\n",
                stderr);
        }
        if (remakes_ >= kMaxRemakes) continue;
        ++remakes_;
        if (auto again = make_screen(*o, s->shows_screen)) s = std::move(again);
        remade = true;
    }
    if (remade) place();
}

void SaverScreens::present(uint64_t now_us) {
    follow_outputs();
    if (spread_) std::erase_if(screens_, [](const auto& s) { return !s->shows_screen; });
    cover_the_rest(now_us);
    remake_closed();
    // The framebuffer's buffer, held too long by a compositor that released it before, is
    // replaced by a new buffer of the same file.
    const bool held = frame_buffer_ && frame_busy_ && frame_releases_;
    if (held && now_us - frame_busy_since_us_ >= kHeldTooLongUs)
        share_frame(frame_fd_, frame_bytes_);
    for (const auto& s : screens_) {
        if (!s->configured || !s->paced.ready() || s->closed || s->paced.unsent.empty()) continue;
        if (shares(*s) && frame_busy_ && frame_releases_) continue;
        send(*s, now_us);
    }
}

void SaverScreens::send(SaverScreen& s, uint64_t now_us) {
    ShmBuffer* buffers = s.paced.buffers;
    wl_buffer* buffer = nullptr;
    int scale = 1;
    if (shares(s)) {
        buffer = frame_buffer_;
        frame_busy_ = true;
        frame_busy_since_us_ = now_us;
    } else if (s.shows_screen) {
        if (!pixels_) return;
        ShmBuffer* b =
            writable_buffer(g_->shm, s.paced.buffers, s.width, s.height, now_us, s.scale);
        if (!b) return;
        copy_stale(b, pixels_, fb_width_, fb_height_, screen_at(s));
        hand_over(b, now_us);
        buffer = b->buffer;
        scale = b->scale;
    } else {
        buffer = buffers[0].buffer;
    }
    s.paced.send(buffer, scale);
}

const SaverScreen* SaverScreens::find(wl_surface* surface) const {
    for (const auto& s : screens_)
        if (s->paced.surface() == surface) return s.get();
    return nullptr;
}

}  // namespace tav::display::wayland
