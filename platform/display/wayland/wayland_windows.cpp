#include "display/wayland/wayland_windows.h"

#include <algorithm>
#include <string>

#include "display/display.h"
#include "gdi/window_pixels.h"
#include "kernel/cp1252.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tav::display::wayland {
namespace {

struct Binding {
    DesktopWindows* windows;
    DesktopWindow* window;
};

void xdg_configure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* b = static_cast<Binding*>(data);
    xdg_surface_ack_configure(surface, serial);
    b->windows->configured(b->window);
}
const xdg_surface_listener kXdgSurface = {xdg_configure};

// The window keeps the module's size whatever the compositor suggests; of its states, only
// whether it is the desktop's active window counts.
void toplevel_configure(void* data, xdg_toplevel*, int32_t, int32_t, wl_array* states) {
    auto* b = static_cast<Binding*>(data);
    bool activated = false;
    const auto* begin = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        activated = activated || begin[i] == XDG_TOPLEVEL_STATE_ACTIVATED;
    b->window->activated = activated;
}
void toplevel_close(void* data, xdg_toplevel*) {
    auto* b = static_cast<Binding*>(data);
    b->windows->close_requested(b->window);
}
void toplevel_bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {toplevel_configure, toplevel_close, toplevel_bounds,
                                         toplevel_capabilities};

void decoration_configure(void*, zxdg_toplevel_decoration_v1*, uint32_t) {}
const zxdg_toplevel_decoration_v1_listener kDecoration = {decoration_configure};

void frame_done(void* data, wl_callback*, uint32_t) {
    auto* b = static_cast<Binding*>(data);
    b->windows->frame_done(b->window);
}
const wl_callback_listener kFrame = {frame_done};


void token_done(void* data, xdg_activation_token_v1*, const char* text) {
    auto* a = static_cast<PendingActivation*>(data);
    a->windows->token_given(a, text);
}
const xdg_activation_token_v1_listener kToken = {token_done};

Binding* binding_of(const DesktopWindow& w) {
    return static_cast<Binding*>(wl_surface_get_user_data(w.surface));
}

}  // namespace

void DesktopWindows::show(const WindowInfo& info) {
    if (find(info.id)) {
        change(info);
        return;
    }
    auto* w = new DesktopWindow;
    w->id = info.id;
    w->owner = info.owner;
    w->rect = info.rect;
    w->popup = info.popup;
    w->surface = wl_compositor_create_surface(g_->compositor);
    wl_surface_set_user_data(w->surface, new Binding{this, w});
    windows_.push_back(w);
    if (w->popup) {
        make_subsurface(*w);
    } else {
        make_toplevel(*w, info);
        adopt_children(*w);
    }
}

void DesktopWindows::make_toplevel(DesktopWindow& w, const WindowInfo& info) {
    Binding* binding = binding_of(w);
    w.xdg = xdg_wm_base_get_xdg_surface(g_->wm_base, w.surface);
    xdg_surface_add_listener(w.xdg, &kXdgSurface, binding);
    w.toplevel = xdg_surface_get_toplevel(w.xdg);
    xdg_toplevel_add_listener(w.toplevel, &kToplevel, binding);
    w.title = kernel::utf8_from_ansi(info.caption);
    if (const DesktopWindow* owner = find(w.owner); owner && owner->toplevel) w.parent = owner->id;
    if (g_->decorations) {
        w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(g_->decorations, w.toplevel);
        zxdg_toplevel_decoration_v1_add_listener(w.decoration, &kDecoration, nullptr);
    }
    describe(w);
    // The first commit has no buffer: the compositor answers with the configure after which
    // the window's pixels may go.
    wl_surface_commit(w.surface);
}

// A menu stands in a subsurface of the window that it belongs to; with no such window on the
// desktop (or no subsurfaces), it is not shown apart and lies only on the module's screen.
void DesktopWindows::make_subsurface(DesktopWindow& w) {
    const DesktopWindow* owner = find(w.owner);
    if (!owner || owner->popup || !g_->subcompositor) return;
    w.subsurface = wl_subcompositor_get_subsurface(g_->subcompositor, w.surface, owner->surface);
    wl_subsurface_set_desync(w.subsurface);
    wl_subsurface_set_position(w.subsurface, w.rect.left - owner->rect.left, w.rect.top - owner->rect.top);
    wl_surface_commit(owner->surface);  // the place is the owner's state
    w.parent = owner->id;
    w.configured = true;  // a subsurface shows its buffer from its first commit
    w.unsent.resize(std::max(1, w.rect.width()), std::max(1, w.rect.height()));
}

void DesktopWindows::describe(DesktopWindow& w) {
    xdg_toplevel_set_title(w.toplevel, w.title.c_str());
    xdg_toplevel_set_app_id(w.toplevel, "tavelo");
    if (const DesktopWindow* parent = find(w.parent); parent && parent->toplevel)
        xdg_toplevel_set_parent(w.toplevel, parent->toplevel);
    if (w.decoration)
        zxdg_toplevel_decoration_v1_set_mode(w.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    set_size(w);
}

void DesktopWindows::set_size(DesktopWindow& w) {
    if (!w.toplevel) return;
    const int width = std::max(1, w.rect.width());
    const int height = std::max(1, w.rect.height());
    xdg_toplevel_set_min_size(w.toplevel, width, height);
    xdg_toplevel_set_max_size(w.toplevel, width, height);
    xdg_surface_set_window_geometry(w.xdg, 0, 0, width, height);
}

void DesktopWindows::adopt_children(const DesktopWindow& owner) {
    for (DesktopWindow* w : windows_) {
        if (w->owner != owner.id || w->parent || !w->toplevel) continue;
        xdg_toplevel_set_parent(w->toplevel, owner.toplevel);
        w->parent = owner.id;
        wl_surface_commit(w->surface);
    }
}

void DesktopWindows::hide(uint16_t id) {
    DesktopWindow* w = find(id);
    if (!w) return;
    // Its menus go with it; the windows that it owns keep their place above the desktop.
    for (DesktopWindow* child : windows_) {
        if (child->parent != id) continue;
        if (child->subsurface) {
            wl_subsurface_destroy(child->subsurface);
            child->subsurface = nullptr;
        } else if (child->toplevel) {
            xdg_toplevel_set_parent(child->toplevel, nullptr);
        }
        child->parent = 0;
    }
    destroy(w);
    std::erase(windows_, w);
}

void DesktopWindows::change(const WindowInfo& info) {
    DesktopWindow* w = find(info.id);
    if (!w) return;
    const bool sized = info.rect.width() != w->rect.width() || info.rect.height() != w->rect.height();
    w->rect = info.rect;
    w->title = kernel::utf8_from_ansi(info.caption);
    if (w->toplevel) xdg_toplevel_set_title(w->toplevel, w->title.c_str());
    if (w->subsurface) {
        if (DesktopWindow* owner = find(w->parent)) {
            wl_subsurface_set_position(w->subsurface, w->rect.left - owner->rect.left,
                                       w->rect.top - owner->rect.top);
            wl_surface_commit(owner->surface);
        }
    }
    // The menus of a window stand where they stand on the module's screen, relative to it.
    for (DesktopWindow* child : windows_) {
        if (child->parent == w->id && child->subsurface)
            wl_subsurface_set_position(child->subsurface, child->rect.left - w->rect.left,
                                       child->rect.top - w->rect.top);
    }
    if (sized) {
        set_size(*w);
        w->unsent.resize(std::max(1, w->rect.width()), std::max(1, w->rect.height()));
    }
    if (!w->popup || w->subsurface) wl_surface_commit(w->surface);
}

void DesktopWindows::destroy_all() {
    for (DesktopWindow* w : windows_) destroy(w);
    windows_.clear();
    // No token may come to this object once it is gone.
    for (PendingActivation* a : activations_) {
        xdg_activation_token_v1_destroy(a->token);
        delete a;
    }
    activations_.clear();
}

void DesktopWindows::destroy(DesktopWindow* w) {
    // Nothing of it may hear from the compositor once it is gone.
    if (w->frame) wl_callback_destroy(w->frame);
    for (ShmBuffer& b : w->buffers) free_buffer(&b);
    if (w->subsurface) wl_subsurface_destroy(w->subsurface);
    if (w->decoration) zxdg_toplevel_decoration_v1_destroy(w->decoration);
    if (w->toplevel) xdg_toplevel_destroy(w->toplevel);
    if (w->xdg) xdg_surface_destroy(w->xdg);
    delete binding_of(*w);
    wl_surface_destroy(w->surface);
    delete w;
}

void DesktopWindows::activate(uint16_t id) {
    // The first activation after a press is the one that the press made, if any.
    const uint16_t pressed = pressed_;
    pressed_ = 0;
    DesktopWindow* w = find(id);
    if (!w || !w->toplevel || !w->configured) return;
    // A press on another of our windows (an owner that a modal dialog disabled) has just made
    // the compositor raise that one. An activation gives this one the keyboard, but not every
    // compositor raises a window for it (sway 1.7 does not): mapped anew, it comes above.
    if (pressed && w->mapped && owns(pressed, *w)) map_again(*w);
    if (!g_->activation) return;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(g_->activation);
    activations_.push_back(new PendingActivation{token, this, id});
    xdg_activation_token_v1_add_listener(token, &kToken, activations_.back());
    if (seat_ && serial_) xdg_activation_token_v1_set_serial(token, serial_, seat_);
    xdg_activation_token_v1_set_app_id(token, "tavelo");
    xdg_activation_token_v1_commit(token);
}

bool DesktopWindows::owns(uint16_t owner, const DesktopWindow& w) {
    int depth = 0;  // a chain of owners is short; a loop in it must not hold the display
    for (const DesktopWindow* o = find(w.owner); o && depth < 16; o = find(o->owner), ++depth)
        if (o->id == owner) return true;
    return false;
}

void DesktopWindows::close_requested(const DesktopWindow* w) {
    Event e;
    e.kind = EventKind::CloseWindow;
    e.window = w->id;
    ready_->push(e);
}

void DesktopWindows::map_again(DesktopWindow& w) {
    wl_surface_attach(w.surface, nullptr, 0, 0);
    wl_surface_commit(w.surface);
    // Unmapped, it starts again as a new window does: a commit without a buffer, the
    // compositor's configure, then its pixels, all of them.
    w.configured = false;
    w.mapped = false;
    w.activated = false;
    if (w.frame) wl_callback_destroy(w.frame);  // an unmapped surface may never hear of it
    w.frame = nullptr;
    w.waiting_for_frame = false;
    for (ShmBuffer& b : w.buffers) b.stale.resize(b.width, b.height);
    describe(w);  // an unmapped toplevel forgets all of it
    wl_surface_commit(w.surface);
}

bool DesktopWindows::any_activated() const {
    return std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->activated; });
}

void DesktopWindows::configured(DesktopWindow* w) {
    if (w->configured) return;
    w->configured = true;
    w->unsent.resize(std::max(1, w->rect.width()), std::max(1, w->rect.height()));
}

void DesktopWindows::frame_done(DesktopWindow* w) {
    wl_callback_destroy(w->frame);
    w->frame = nullptr;
    w->waiting_for_frame = false;
}

void DesktopWindows::pixels_changed(uint16_t id, const DirtyArea& dirty) {
    DesktopWindow* w = find(id);
    if (!w) return;
    if (w->unsent.width() != dirty.width() || w->unsent.height() != dirty.height())
        w->unsent.resize(dirty.width(), dirty.height());
    w->unsent.unite(dirty);
    for (ShmBuffer& b : w->buffers)
        if (b.buffer && b.width == dirty.width() && b.height == dirty.height()) b.stale.unite(dirty);
}

void DesktopWindows::present() {
    for (DesktopWindow* w : windows_) {
        const bool shown = w->toplevel || w->subsurface;
        if (shown && w->configured && !w->waiting_for_frame && !w->unsent.empty()) send(*w);
    }
}

void DesktopWindows::send(DesktopWindow& w) {
    const gdi::Framebuffer* own = gdi::window_pixels(w.id);
    if (!own) return;  // nothing drawn yet
    const int width = own->width();
    const int height = own->height();
    for (ShmBuffer& b : w.buffers) {
        if (b.buffer && (b.width != width || b.height != height)) free_buffer(&b);
    }
    ShmBuffer* b = nullptr;
    for (ShmBuffer& candidate : w.buffers) {
        if (!candidate.buffer) make_buffer(g_->shm, width, height, &candidate);
        if (candidate.buffer && !candidate.busy) {
            b = &candidate;
            break;
        }
    }
    if (!b) return;  // both are the compositor's still: the next release sends
    copy_stale(b, own->data(), width, height);
    wl_surface_attach(w.surface, b->buffer, 0, 0);
    w.unsent.for_each_rect([&](const Rect& r) {
        wl_surface_damage_buffer(w.surface, r.left, r.top, r.width(), r.height());
    });
    w.unsent.clear();
    w.frame = wl_surface_frame(w.surface);
    wl_callback_add_listener(w.frame, &kFrame, binding_of(w));
    w.waiting_for_frame = true;
    w.mapped = true;
    b->busy = true;
    wl_surface_commit(w.surface);
}

bool DesktopWindows::find(wl_surface* surface, uint16_t* id, Point* origin) const {
    for (const DesktopWindow* w : windows_) {
        if (w->surface != surface) continue;
        *id = w->id;
        *origin = {w->rect.left, w->rect.top};
        return true;
    }
    return false;
}

void DesktopWindows::token_given(PendingActivation* a, const char* token) {
    // The window may have gone while the token was on its way.
    if (const DesktopWindow* w = find(a->id)) xdg_activation_v1_activate(g_->activation, token, w->surface);
    xdg_activation_token_v1_destroy(a->token);
    std::erase(activations_, a);
    delete a;
}

bool DesktopWindows::pressed(uint16_t id, Point at, uint32_t serial) {
    const DesktopWindow* w = find(id);
    const UserQueries& user = user_queries();
    Rect area;
    if (!w || !w->toplevel || !seat_ || !user.drag_area || !user.drag_area(id, &area)) return false;
    if (!area.contains(at.x, at.y)) return false;
    xdg_toplevel_move(w->toplevel, seat_, serial);
    return true;
}

DesktopWindow* DesktopWindows::find(uint16_t id) {
    if (id == 0) return nullptr;
    for (DesktopWindow* w : windows_)
        if (w->id == id) return w;
    return nullptr;
}

}  // namespace tav::display::wayland
