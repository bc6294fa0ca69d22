// The saver's screens on a Wayland compositor: one surface for each output, the first showing
// the module's screen and the others black. Where the compositor offers the layer shell, each
// is a surface of the overlay layer above panels and bars with the keyboard exclusively ours;
// elsewhere a full-screen window of the desktop on its output.
//
// The framebuffer goes to the compositor in shared memory (wl_shm): two buffers, each brought
// up to date with what changed since it was last sent (the changed bands only), attached with
// those bands as damage; the next frame is sent when the compositor's frame callback says the
// last one was taken.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <vector>

#include "base/dirty_area.h"
#include "base/geometry.h"
#include "display/wayland/wayland_globals.h"

struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace tav::display::wayland {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool busy = false;    // held by the compositor until it releases it
    DirtyArea stale;      // what changed on the screen since this buffer was last written
};

struct SaverScreen {
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    Point origin;              // its top left corner on the module's screen
    int width = 0;             // as the compositor configured it
    int height = 0;
    bool shows_screen = false; // the first output's; the others are black
    bool configured = false;
    bool waiting_for_frame = false;
    wl_callback* frame = nullptr;  // the frame callback asked for, until it comes
    bool closed = false;       // the compositor took it away (an output went)
    ShmBuffer buffers[2];
    DirtyArea unsent;          // changed since the last commit
};

class SaverScreens {
public:
    explicit SaverScreens(Globals* g) : g_(g) {}
    // Makes a surface on every output; the first shows the module's screen.
    void show();
    void hide();
    bool shown() const { return !screens_.empty(); }
    // The framebuffer and what changed in it; sent when the compositor is ready for a frame.
    void changed(const uint32_t* pixels, int width, int height, const DirtyArea& dirty);
    // Sends what changed to every screen that is ready for it.
    void present();
    // The screen of a surface that input came to, or none.
    const SaverScreen* find(wl_surface* surface) const;
    // True when a screen was closed by the compositor (an output went away).
    bool any_closed() const;

    // For the listeners.
    void configured(SaverScreen* s, uint32_t width, uint32_t height);

private:
    void make_buffers(SaverScreen& s);
    void send(SaverScreen& s);

    Globals* g_;
    std::vector<SaverScreen*> screens_;
    const uint32_t* pixels_ = nullptr;
    int fb_width_ = 0;
    int fb_height_ = 0;
};

}  // namespace tav::display::wayland
