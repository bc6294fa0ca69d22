#include "display/wayland/wayland_windows.h"

#include <algorithm>
#include <string>

#include "display/display.h"
#include "display/wayland/wayland_listeners.h"
#include "display/wayland/wayland_outputs.h"
#include "gdi/window_pixels.h"
#include "kernel/cp1252.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tav::display::wayland {
namespace {

DesktopWindow* of(void* data) { return static_cast<DesktopWindow*>(data); }

void xdg_configure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    of(data)->windows->configured(of(data));
}
const xdg_surface_listener kXdgSurface = {.configure = xdg_configure};

// The window keeps the module's size whatever the compositor suggests; of its states, only
// whether it is the desktop's active window counts.
void toplevel_configure(void* data, xdg_toplevel*, int32_t, int32_t, wl_array* states) {
    bool activated = false;
    const auto* begin = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        activated = activated || begin[i] == XDG_TOPLEVEL_STATE_ACTIVATED;
    of(data)->activated = activated;
}
void toplevel_close(void* data, xdg_toplevel*) { of(data)->windows->close_requested(of(data)); }
const xdg_toplevel_listener kToplevel = {.configure = toplevel_configure,
                                         .close = toplevel_close,
                                         .configure_bounds = ignore,
                                         .wm_capabilities = ignore};

const zxdg_toplevel_decoration_v1_listener kDecoration = {.configure = ignore};

void token_done(void* data, xdg_activation_token_v1*, const char* text) {
    auto* a = static_cast<PendingActivation*>(data);
    a->windows->token_given(a, text);
}
const xdg_activation_token_v1_listener kToken = {.done = token_done};

}  // namespace

DesktopWindow::~DesktopWindow() {
    // The objects that give the surface its role go before it (PacedSurface's destructor).
    if (subsurface) wl_subsurface_destroy(subsurface);
    if (decoration) zxdg_toplevel_decoration_v1_destroy(decoration);
    if (toplevel) xdg_toplevel_destroy(toplevel);
    if (xdg) xdg_surface_destroy(xdg);
}

// No token may come to an activation once it is gone.
PendingActivation::~PendingActivation() { xdg_activation_token_v1_destroy(token); }

void DesktopWindows::show(const WindowInfo& info) {
    if (find(info.id)) {
        change(info);
        return;
    }
    auto owned = std::make_unique<DesktopWindow>(this, g_->compositor);
    DesktopWindow* w = owned.get();
    if (!w->paced.surface()) return;
    w->id = info.id;
    w->owner = info.owner;
    w->rect = info.rect;
    w->popup = info.popup;
    windows_.push_back(std::move(owned));
    if (w->popup) {
        make_subsurface(*w);
    } else {
        make_toplevel(*w, info);
        adopt_children(*w);
    }
}

void DesktopWindows::make_toplevel(DesktopWindow& w, const WindowInfo& info) {
    // A window whose objects cannot be had (no memory) is not shown on the desktop.
    w.xdg = xdg_wm_base_get_xdg_surface(g_->wm_base, w.paced.surface());
    if (!w.xdg) return;
    xdg_surface_add_listener(w.xdg, &kXdgSurface, &w);
    w.toplevel = xdg_surface_get_toplevel(w.xdg);
    if (!w.toplevel) return;
    xdg_toplevel_add_listener(w.toplevel, &kToplevel, &w);
    w.title = kernel::utf8_from_ansi(info.caption);
    if (const DesktopWindow* owner = find(w.owner); owner && owner->toplevel) w.parent = owner->id;
    if (g_->decorations) {
        w.decoration =
            zxdg_decoration_manager_v1_get_toplevel_decoration(g_->decorations, w.toplevel);
        if (w.decoration)
            zxdg_toplevel_decoration_v1_add_listener(w.decoration, &kDecoration, nullptr);
    }
    describe(w);
    // The first commit has no buffer: the compositor answers with the configure after which
    // the window's pixels may go.
    wl_surface_commit(w.paced.surface());
}

// A menu stands in a subsurface of the window that it belongs to; with no such window on the
// desktop (or no subsurfaces), it is not shown apart and lies only on the module's screen.
void DesktopWindows::make_subsurface(DesktopWindow& w) {
    const DesktopWindow* owner = find(w.owner);
    if (!owner || owner->popup || !g_->subcompositor) return;
    w.subsurface = wl_subcompositor_get_subsurface(g_->subcompositor, w.paced.surface(),
                                                   owner->paced.surface());
    wl_subsurface_set_desync(w.subsurface);
    wl_subsurface_set_position(w.subsurface, w.rect.left - owner->rect.left,
                               w.rect.top - owner->rect.top);
    wl_surface_commit(owner->paced.surface());  // the place is the owner's state
    w.parent = owner->id;
    w.configured = true;  // a subsurface shows its buffer from its first commit
    w.paced.unsent.resize(std::max(1, w.rect.width()), std::max(1, w.rect.height()));
}

void DesktopWindows::describe(DesktopWindow& w) {
    xdg_toplevel_set_title(w.toplevel, w.title.c_str());
    xdg_toplevel_set_app_id(w.toplevel, "tavelo");
    if (const DesktopWindow* parent = find(w.parent); parent && parent->toplevel)
        xdg_toplevel_set_parent(w.toplevel, parent->toplevel);
    if (w.decoration)
        zxdg_toplevel_decoration_v1_set_mode(w.decoration,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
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
    for (const auto& w : windows_) {
        if (w->owner != owner.id || w->parent || !w->toplevel) continue;
        xdg_toplevel_set_parent(w->toplevel, owner.toplevel);
        w->parent = owner.id;
        wl_surface_commit(w->paced.surface());
    }
}

void DesktopWindows::hide(uint16_t id) {
    DesktopWindow* w = find(id);
    if (!w) return;
    // Its menus go with it; the windows that it owns keep their place above the desktop.
    for (const auto& child : windows_) {
        if (child->parent != id) continue;
        if (child->subsurface) {
            wl_subsurface_destroy(child->subsurface);
            child->subsurface = nullptr;
        } else if (child->toplevel) {
            xdg_toplevel_set_parent(child->toplevel, nullptr);
        }
        child->parent = 0;
    }
    std::erase_if(windows_, [&](const auto& each) { return each.get() == w; });
}

void DesktopWindows::change(const WindowInfo& info) {
    DesktopWindow* w = find(info.id);
    if (!w) return;
    const bool sized =
        info.rect.width() != w->rect.width() || info.rect.height() != w->rect.height();
    w->rect = info.rect;
    w->title = kernel::utf8_from_ansi(info.caption);
    if (w->toplevel) xdg_toplevel_set_title(w->toplevel, w->title.c_str());
    if (w->subsurface) {
        if (DesktopWindow* owner = find(w->parent)) {
            wl_subsurface_set_position(w->subsurface, w->rect.left - owner->rect.left,
                                       w->rect.top - owner->rect.top);
            wl_surface_commit(owner->paced.surface());
        }
    }
    // The menus of a window stand where they stand on the module's screen, relative to it.
    for (const auto& child : windows_) {
        if (child->parent == w->id && child->subsurface)
            wl_subsurface_set_position(child->subsurface, child->rect.left - w->rect.left,
                                       child->rect.top - w->rect.top);
    }
    if (sized) {
        set_size(*w);
        w->paced.unsent.resize(std::max(1, w->rect.width()), std::max(1, w->rect.height()));
    }
    if (!w->popup || w->subsurface) wl_surface_commit(w->paced.surface());
}

void DesktopWindows::destroy_all() {
    windows_.clear();
    activations_.clear();
}

void DesktopWindows::activate(uint16_t id) {
    // The first activation after a press is the one that the press made, if any.
    const uint16_t pressed = pressed_;
    pressed_ = 0;
    DesktopWindow* w = find(id);
    if (!w || !w->toplevel || !w->configured) return;
    // A press on another of our windows (an owner that a modal dialog disabled) has just made
    // the compositor raise that one. Where the compositor keeps an owned window above its
    // owner, this one is still above it, and the activation gives it the keyboard. Where it
    // does not, an activation gives the keyboard without raising it (sway 1.7): mapped anew,
    // it comes above. It is mapped anew nowhere else: a compositor may send no configure for
    // it then (weston), place it anew, or leave it half drawn (cage, which has no activation
    // and gives the keys to our windows' owner; the module sends them on to the dialog).
    const bool hidden = pressed && w->mapped && owns(pressed, *w);
    if (hidden && g_->activation && !g_->keeps_owned_above) map_again(*w);
    if (!g_->activation) return;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(g_->activation);
    if (!token) return;
    activations_.push_back(std::make_unique<PendingActivation>(token, this, id));
    xdg_activation_token_v1_add_listener(token, &kToken, activations_.back().get());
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
    wl_surface* surface = w.paced.surface();
    wl_surface_attach(surface, nullptr, 0, 0);
    wl_surface_commit(surface);
    // Unmapped, it starts again as a new window does: a commit without a buffer, the
    // compositor's configure, then its pixels, all of them.
    w.configured = false;
    w.mapped = false;
    w.activated = false;
    w.paced.forget_frame();  // an unmapped surface may never hear of it
    for (ShmBuffer& b : w.paced.buffers) b.stale.resize(b.width, b.height);
    describe(w);  // an unmapped toplevel forgets all of it
    wl_surface_commit(surface);
}

bool DesktopWindows::any_activated() const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [](const auto& w) { return w->activated; });
}

void DesktopWindows::configured(DesktopWindow* w) {
    if (w->configured) return;
    w->configured = true;
    w->paced.unsent.resize(std::max(1, w->rect.width()), std::max(1, w->rect.height()));
}

void DesktopWindows::pixels_changed(uint16_t id, const DirtyArea& dirty) {
    DesktopWindow* w = find(id);
    if (!w) return;
    DirtyArea& unsent = w->paced.unsent;
    if (unsent.width() != dirty.width() || unsent.height() != dirty.height())
        unsent.resize(dirty.width(), dirty.height());
    unsent.unite(dirty);
    for (ShmBuffer& b : w->paced.buffers)
        if (b.buffer && b.width == dirty.width() && b.height == dirty.height())
            b.stale.unite(dirty);
}

void DesktopWindows::present(uint64_t now_us) {
    for (const auto& w : windows_) {
        const bool shown = w->toplevel || w->subsurface;
        // A window moved to an output of another scale is drawn again at that scale.
        const ShmBuffer& last = w->paced.buffers[0];
        if (last.buffer && last.scale != window_scale(*g_, w->paced))
            w->paced.unsent.resize(std::max(1, w->rect.width()), std::max(1, w->rect.height()));
        const bool due = w->configured && w->paced.ready() && !w->paced.unsent.empty();
        if (shown && due) send(*w, now_us);
    }
}

void DesktopWindows::send(DesktopWindow& w, uint64_t now_us) {
    const gdi::Framebuffer* own = gdi::window_pixels(w.id);
    if (!own) return;  // nothing drawn yet
    const int width = own->width();
    const int height = own->height();
    const int scale = window_scale(*g_, w.paced);
    ShmBuffer* b = writable_buffer(g_->shm, w.paced.buffers, width, height, now_us, scale);
    if (!b) return;  // both are the compositor's still: the next release sends
    copy_stale(b, own->data(), width, height);
    hand_over(b, now_us);
    w.mapped = true;
    w.paced.send(b->buffer, scale);
}

bool DesktopWindows::find(wl_surface* surface, uint16_t* id, Point* origin) const {
    for (const auto& w : windows_) {
        if (w->paced.surface() != surface) continue;
        *id = w->id;
        *origin = {w->rect.left, w->rect.top};
        return true;
    }
    return false;
}

void DesktopWindows::token_given(PendingActivation* a, const char* token) {
    // The window may have gone while the token was on its way.
    if (const DesktopWindow* w = find(a->id))
        xdg_activation_v1_activate(g_->activation, token, w->paced.surface());
    std::erase_if(activations_, [&](const auto& each) { return each.get() == a; });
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
    for (const auto& w : windows_)
        if (w->id == id) return w.get();
    return nullptr;
}

}  // namespace tav::display::wayland
