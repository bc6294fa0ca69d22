// The desktop windows of the Wayland display: every top-level window of the module but the saver
// (the setup dialog, Change Password, message boxes) as a desktop window of its own, showing
// that window's own pixels (gdi/window_pixels.h).
//
// Each is an xdg-shell toplevel of the module window's fixed size (its smallest and largest
// size alike, so that a tiling compositor floats it), titled with the window's caption, with the
// window that owns it as its parent once that one is on the desktop, so that the compositor
// keeps it above its owner. The module's frame is the only frame: the compositor is asked for
// client-side decoration where it offers the choice. A press on the module's caption (as USER
// tells it, UserQueries::drag_area) starts the compositor's interactive move; when USER brings
// a window forward (an owned dialog, after a click on the owner that it disabled), the
// compositor is asked to activate it with a token of the click's serial (xdg-activation).
//
// The compositor's close request (a key binding, a task bar's close) is the module's Close, as
// the desktop's close control is on other displays.
//
// A menu and the outline of a move are drawn in a subsurface of the window that they belong
// to, which keeps the keyboard, at their place relative to it.
//
// Wayland tells no program where its windows stand. The module's idea of a window's place
// stays where the module put it, and a move that the compositor makes is not reported: the
// pointer over a window is given in the module's screen pixels from that place, so that every
// window receives its own client coordinates whatever the compositor did with it.
//
// Pixels go as the saver's do (wayland_screens.h): two shared-memory buffers for each window,
// brought up to date with the bands that changed, damaged by those bands, paced by the
// compositor's frame callbacks.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/dirty_area.h"
#include "base/geometry.h"
#include "display/event_queue.h"
#include "display/window_info.h"
#include "display/wayland/wayland_buffers.h"
#include "display/wayland/wayland_globals.h"
#include "display/wayland/wayland_surface.h"

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct xdg_activation_token_v1;

namespace tav::display::wayland {

class DesktopWindows;

// One window on the desktop, the listener data of its surface's objects.
struct DesktopWindow {
    DesktopWindow(DesktopWindows* list, wl_compositor* compositor)
        : windows(list), paced(compositor) {}
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    DesktopWindows* windows;  // the list that it is in
    PacedSurface paced;       // its surface and the buffers of its pixels
    uint16_t id = 0;
    uint16_t owner = 0;
    Rect rect;           // the module window's place on the module's screen
    std::string title;   // the caption, in UTF-8
    bool popup = false;  // a menu or a move's outline: a subsurface of its owner's
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    wl_subsurface* subsurface = nullptr;
    uint16_t parent = 0;  // the window set as its parent (toplevel) or its place's
                          // reference (subsurface); 0 while none
    bool configured = false;
    bool activated = false;  // the desktop's active window, as its last configure said
    bool mapped = false;     // its pixels have been committed since it was last mapped
};

// An activation asked for, its token not given yet: the window it is for, by handle, as that
// may be gone by the time the token comes.
struct PendingActivation {
    PendingActivation(xdg_activation_token_v1* t, DesktopWindows* w, uint16_t window)
        : token(t), windows(w), id(window) {}
    ~PendingActivation();
    PendingActivation(const PendingActivation&) = delete;
    PendingActivation& operator=(const PendingActivation&) = delete;

    xdg_activation_token_v1* token;
    DesktopWindows* windows;
    uint16_t id;
};

class DesktopWindows {
public:
    // The compositor's requests to close a window go to `ready` (EventKind::CloseWindow).
    DesktopWindows(Globals* g, EventQueue* ready) : g_(g), ready_(ready) {}
    ~DesktopWindows() { destroy_all(); }
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;

    void show(const WindowInfo& info);
    void hide(uint16_t id);
    void change(const WindowInfo& info);
    void destroy_all();
    // Asks the compositor to give the window the activation and the keyboard.
    void activate(uint16_t id);
    // The window's own pixels changed within `dirty`.
    void pixels_changed(uint16_t id, const DirtyArea& dirty);
    // Sends what changed to every window that the compositor is ready for (`now_us` on the
    // monotonic clock).
    void present(uint64_t now_us);

    // The module window of a surface that the pointer came to, and where the surface's top
    // left corner lies on the module's screen; false for a surface that is not one of these.
    bool find(wl_surface* surface, uint16_t* id, Point* origin) const;
    // A press of the left button at `at` (module screen pixels) in window `id`, with the
    // press's serial: true when it was on the caption and the compositor moves the window.
    bool pressed(uint16_t id, Point at, uint32_t serial);
    // The seat (none: no input), and the serial of its last button event with the window that
    // it came to (0: none of these), for a move and an activation's token.
    void set_seat(wl_seat* seat) { seat_ = seat; }
    void note_button(uint32_t serial, uint16_t window) {
        serial_ = serial;
        pressed_ = window;
    }

    // True while the compositor calls one of these windows the desktop's active window.
    bool any_activated() const;

    // For the listeners.
    void configured(DesktopWindow* w);
    void close_requested(const DesktopWindow* w);
    // Activates the window with the token that the compositor gave for it.
    void token_given(PendingActivation* a, const char* token);

private:
    DesktopWindow* find(uint16_t id);
    void make_toplevel(DesktopWindow& w, const WindowInfo& info);
    void make_subsurface(DesktopWindow& w);
    void set_size(DesktopWindow& w);
    // Tells the compositor the toplevel's title, program, parent, size and decoration.
    void describe(DesktopWindow& w);
    // Takes the window off the desktop and maps it again, above the others.
    void map_again(DesktopWindow& w);
    // True when `owner` owns the window, directly or through the windows between.
    bool owns(uint16_t owner, const DesktopWindow& w);
    // Sets the parents of the windows that wait for this one to be on the desktop.
    void adopt_children(const DesktopWindow& owner);
    void send(DesktopWindow& w, uint64_t now_us);

    Globals* g_;
    EventQueue* ready_;
    wl_seat* seat_ = nullptr;
    uint32_t serial_ = 0;
    uint16_t pressed_ = 0;
    std::vector<std::unique_ptr<DesktopWindow>> windows_;
    std::vector<std::unique_ptr<PendingActivation>> activations_;
};

}  // namespace tav::display::wayland
