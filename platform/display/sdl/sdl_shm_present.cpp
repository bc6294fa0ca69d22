#include "display/sdl/sdl_shm_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <vector>

namespace tav::display::sdl {
namespace {

// One window that has been shown this way, with the graphics context its puts use.
struct Target {
    Window window;
    GC gc;
};

struct Connection {
    bool failed = false;
    Display* display = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    const uint32_t* pixels = nullptr;
    int completion_event = 0;
    bool pending = false;
    int waited = 0;  // presents that found the last put not yet taken
    std::vector<Target> targets;
    std::vector<Window> unsuitable;  // windows whose format is not the framebuffer's
};

Connection g;
int (*g_previous_handler)(Display*, XErrorEvent*) = nullptr;
bool g_error = false;

// Errors on our connection (a window that went away while a put was on its way, a server that
// cannot attach the segment) are ours to note; the rest go to whoever handled them before.
int on_x_error(Display* display, XErrorEvent* event) {
    if (display == g.display) {
        g_error = true;
        return 0;
    }
    return g_previous_handler ? g_previous_handler(display, event) : 0;
}

Window x11_window(SDL_Window* window, const char** display_name) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    *display_name = DisplayString(info.info.x11.display);
    return info.info.x11.window;
}

void disconnect() {
    if (g.display) {
        if (g.image) {
            XShmDetach(g.display, &g.segment);
            g.image->data = nullptr;  // the framebuffer's, not Xlib's to free
            XDestroyImage(g.image);
        }
        for (const Target& t : g.targets) XFreeGC(g.display, t.gc);
        XCloseDisplay(g.display);
    }
    const bool failed = g.failed;
    g = Connection{};
    g.failed = failed;
}

bool fail() {
    disconnect();
    g.failed = true;
    return false;
}

// Opens our connection and has the server attach the framebuffer's segment.
bool connect(const char* display_name, const SharedFrame& frame) {
    g.display = XOpenDisplay(display_name);
    if (!g.display || !XShmQueryExtension(g.display)) return fail();
    if (!g_previous_handler) g_previous_handler = XSetErrorHandler(on_x_error);
    const int screen = DefaultScreen(g.display);
    g.image = XShmCreateImage(g.display, DefaultVisual(g.display, screen), 24, ZPixmap, nullptr,
                              &g.segment, static_cast<unsigned>(frame.width),
                              static_cast<unsigned>(frame.height));
    if (!g.image || g.image->bits_per_pixel != 32 || g.image->byte_order != LSBFirst ||
        g.image->bytes_per_line != frame.width * 4) {
        return fail();
    }
    g.segment.shmid = frame.shm_id;
    g.segment.shmaddr = g.image->data =
        reinterpret_cast<char*>(const_cast<uint32_t*>(frame.pixels));
    g.segment.readOnly = True;
    g_error = false;
    // A remote server cannot attach the segment: the error comes back by the round trip.
    if (!XShmAttach(g.display, &g.segment)) return fail();
    XSync(g.display, False);
    if (g_error) return fail();
    g.pixels = frame.pixels;
    g.completion_event = XShmGetEventBase(g.display) + ShmCompletion;
    return true;
}

// The window's graphics context, when its pixels have the framebuffer's layout.
const Target* target_for(Window window) {
    for (const Target& t : g.targets)
        if (t.window == window) return &t;
    for (Window w : g.unsuitable)
        if (w == window) return nullptr;
    XWindowAttributes a;
    g_error = false;
    const bool known = XGetWindowAttributes(g.display, window, &a) != 0 && !g_error;
    if (!known || a.depth != 24 || a.visual->red_mask != 0xFF0000 ||
        a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF) {
        g.unsuitable.push_back(window);
        return nullptr;
    }
    g.targets.push_back({window, XCreateGC(g.display, window, 0, nullptr)});
    return &g.targets.back();
}

}  // namespace

bool shared_present_ready(SDL_Window* window, const SharedFrame& frame) {
    if (g.failed || frame.shm_id < 0 || !frame.pixels) return false;
    const char* display_name = nullptr;
    const Window w = x11_window(window, &display_name);
    if (!w) return false;
    if (g.display && g.pixels != frame.pixels) disconnect();  // a new framebuffer
    if (!g.display && !connect(display_name, frame)) return false;
    return target_for(w) != nullptr;
}

// A put that failed (its window went away) never completes, and a server may drop the event:
// after a few frames' wait the last put counts as taken.
constexpr int kMostFramesWaited = 6;

bool shared_present_busy() {
    if (!g.display || !g.pending) return false;
    g_error = false;
    while (XPending(g.display) > 0) {
        XEvent event;
        XNextEvent(g.display, &event);
        if (event.type == g.completion_event) g.pending = false;
    }
    if (g_error || ++g.waited > kMostFramesWaited) g.pending = false;
    if (!g.pending) g.waited = 0;
    return g.pending;
}

void shared_present(SDL_Window* window, const Rect& place, const Rect* rects, int count) {
    const char* display_name = nullptr;
    const Window w = x11_window(window, &display_name);
    const Target* t = w ? target_for(w) : nullptr;
    if (!t || count == 0) return;
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        XShmPutImage(g.display, t->window, t->gc, g.image, r.left, r.top, r.left - place.left,
                     r.top - place.top, static_cast<unsigned>(r.width()),
                     static_cast<unsigned>(r.height()), i + 1 == count ? True : False);
    }
    g.pending = true;
    g.waited = 0;
    XFlush(g.display);
}

void shared_present_close() {
    disconnect();
    g.failed = false;
}

}  // namespace tav::display::sdl
