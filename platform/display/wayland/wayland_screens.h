// The saver's screens on a Wayland compositor: one surface for each output, the first showing
// the module's screen and the others black. Where the compositor offers the layer shell, each
// is a surface of the overlay layer above panels and bars with the keyboard exclusively ours;
// elsewhere a full-screen window of the desktop on its output. An output that comes while the
// saver is shown gets a black screen of its own; one that goes takes its screen with it (the
// next one shows the module's screen if it was the first's). A screen that the compositor
// closes while its output stays is made again.
//
// The framebuffer goes to the compositor without a copy: GDI places it in a file of shared
// memory (gdi::PixelSharing::File), which is one wl_shm buffer attached with the changed bands
// as damage; the next frame is sent when the compositor's frame callback says the last one was
// taken, and, on a compositor that copies the buffer and then releases it, once it has. (One
// that reads the buffer where it lies, as sway drawing in software does, holds it until another
// buffer replaces it, so never releases the only one: there the frame callback says it all.)
// Where that file could not be had, two buffers of our own are each brought up to date
// with the changed bands instead. A black screen is a small black buffer that the viewporter
// scales to the output, or a black buffer of its size where the compositor has no viewporter.
//
// A compositor may give each full-screen window all of its outputs (a kiosk's, cage's, does:
// every window the size of the whole layout), where a black screen made later would hide the
// one that shows the module's. There the saver has one screen, which the module's screen fills
// at the first output's place in the layout, black around it: the screen is drawn as the
// outputs lie, and the pointer anywhere on it is where it is in the layout.
//
// The module's screen is the first output's logical size. On an output of scale 2 or more the
// module's pixels are each shown as a block of whole device pixels: the screen's buffers are
// copies enlarged that many times, with the surface's buffer scale telling the compositor so.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/dirty_area.h"
#include "base/geometry.h"
#include "display/wayland/wayland_buffers.h"
#include "display/wayland/wayland_globals.h"
#include "display/wayland/wayland_surface.h"

struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace tav::display::wayland {

class SaverScreens;

// One output's screen, the listener data of its shell's objects.
struct SaverScreen {
    SaverScreen(SaverScreens* screens, wl_compositor* compositor, wl_output* on)
        : owner(screens), output(on), paced(compositor) {}
    ~SaverScreen();
    SaverScreen(const SaverScreen&) = delete;
    SaverScreen& operator=(const SaverScreen&) = delete;

    SaverScreens* owner;
    wl_output* output;
    PacedSurface paced;  // the surface, its buffers (copies of the screen, or [0] black)
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wp_viewport* viewport = nullptr;
    Point origin;   // its top left corner on the module's screen
    int width = 0;  // as the compositor configured it
    int height = 0;
    int scale = 1;              // its output's, which the buffers of the module's screen have
    bool shows_screen = false;  // the first output's; the others are black
    bool configured = false;
    bool sized = false;    // a full-screen window's configure gave it a size
    bool closed = false;   // the compositor took it away
    bool refused = false;  // its buffer could not be had, and the user was told
};

class SaverScreens {
public:
    explicit SaverScreens(Globals* g) : g_(g) {}
    ~SaverScreens() { hide(); }
    SaverScreens(const SaverScreens&) = delete;
    SaverScreens& operator=(const SaverScreens&) = delete;

    // Makes a surface on every output; the first shows the module's screen.
    void show();
    void hide();
    bool shown() const { return shown_; }
    // The framebuffer and what changed in it; sent when the compositor is ready for a frame.
    // `shared_fd` is the file that holds it from its first byte, or -1.
    void changed(const uint32_t* pixels, int width, int height, int shared_fd,
                 const DirtyArea& dirty);
    // Follows the outputs that came and went, then sends what changed to every screen that is
    // ready for it (`now_us` on the monotonic clock). A buffer that the compositor holds too
    // long (kHeldTooLongUs) is replaced.
    void present(uint64_t now_us);
    // The screen of a surface that input came to, or none.
    const SaverScreen* find(wl_surface* surface) const;

    // For the listeners.
    void configured(SaverScreen* s, uint32_t width, uint32_t height);
    void frame_released() {
        frame_busy_ = false;
        frame_releases_ = true;
    }

private:
    void add(const OutputInfo& o, bool shows_screen);
    std::unique_ptr<SaverScreen> make_screen(const OutputInfo& o, bool shows_screen);
    void remake_closed();
    void follow_outputs();
    void cover_the_rest(uint64_t now_us);
    void place();
    Rect layout_bounds() const;
    void share_frame(int fd, size_t bytes);
    // True when the screen shows the framebuffer's own buffer: at scale 1 alone, as each
    // pixel must be enlarged for a scaled output.
    bool shares(const SaverScreen& s) const {
        return s.shows_screen && frame_buffer_ && s.scale == 1 && !spread_;
    }
    // Where the module's screen lies on a screen that the compositor spread over all the
    // outputs ({0, 0} on any other).
    Point screen_at(const SaverScreen& s) const {
        return spread_ && s.shows_screen ? Point{-s.origin.x, -s.origin.y} : Point{};
    }
    void note_spread(const SaverScreen& s);
    int output_scale(const SaverScreen& s) const;
    void prepare(SaverScreen& s);
    void refuse(SaverScreen& s, int width, int height);
    void send(SaverScreen& s, uint64_t now_us);

    Globals* g_;
    bool shown_ = false;
    bool spread_ = false;    // the compositor gives each screen all of its outputs
    uint64_t shown_us_ = 0;  // when the screens were first presented
    std::vector<std::unique_ptr<SaverScreen>> screens_;
    int remakes_ = 0;  // screens made again after the compositor closed them
    const uint32_t* pixels_ = nullptr;
    int fb_width_ = 0;
    int fb_height_ = 0;
    // The framebuffer itself as a buffer, when it lies in a shared file.
    wl_buffer* frame_buffer_ = nullptr;
    const uint32_t* frame_pixels_ = nullptr;  // the framebuffer it was made for
    bool frame_busy_ = false;                 // committed, and not released yet
    uint64_t frame_busy_since_us_ = 0;
    int frame_fd_ = -1;  // the framebuffer's file, and its size
    size_t frame_bytes_ = 0;
    bool frame_releases_ = false;  // the compositor has released it once: it copies it
};

}  // namespace tav::display::wayland
