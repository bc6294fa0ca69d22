/*
 * Answers questions about the X side of SDL's windows with direct Xlib calls. Most functions reach
 * SDL's own connection through the window they are given, and yield false, zero or an empty list
 * where that window is not an X one; the XWayland test opens and closes a connection of its own.
 * The window manager test reads properties in two stages, first whether a manager is alive, then
 * what it lists, with a temporary error handler around the first.
 */
#include "display/sdl/sdl_window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace tav::display::sdl {
namespace {

// Set by note_error and cleared before each manager check; it means something only between the two
// XSync calls there.
bool g_failed = false;

// A window that the manager named in its check property may be gone (the manager ended):
// the error that reading it gives is only noted.
int note_error(Display*, XErrorEvent*) {
    g_failed = true;
    return 0;
}

// The values of a 32-bit property (windows, atoms), at most `most` of them.
template <typename Value>
int read_property(Display* d, Window w, Atom name, Atom type, Value* out, long most) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, which for a property of format 32 is the number of
    // items, so `count` can't exceed `most` and `out` needs room for `most` values.
    if (XGetWindowProperty(d, w, name, 0, most, False, type, &actual, &format, &count, &left,
                           &data) != Success ||
        !data) {
        return 0;
    }
    int n = 0;
    if (actual == type && format == 32) {
        // Xlib hands out format 32 items as longs, eight bytes each on 64-bit systems, so they are
        // stepped through as longs and narrowed one by one.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (; n < static_cast<int>(count); ++n) out[n] = static_cast<Value>(values[n]);
    }
    XFree(data);
    return n;
}

// EWMH: a manager that runs names a window of its own on the root window, and that window
// names itself; a stale name (the manager ended) fails the second look.
bool manager_runs(Display* d, Window root) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Window named = 0;
    // `named` stays 0 when the property is missing or of another type; no second look is made
    // then.
    if (read_property(d, root, check, XA_WINDOW, &named, 1) != 1 || !named) return false;
    Window self = 0;
    return read_property(d, named, check, XA_WINDOW, &self, 1) == 1 && self == named;
}

bool supports(Display* d, Window root, const char* request) {
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    const Atom wanted = XInternAtom(d, request, False);
    constexpr long kMostAtoms = 1024;
    static Atom atoms[kMostAtoms];
    // The bound of the read is the size of the array, and only the n entries filled by this call
    // are compared, as the static array keeps values from earlier calls.
    const int n = read_property(d, root, supported, XA_ATOM, atoms, kMostAtoms);
    for (int i = 0; i < n; ++i)
        if (atoms[i] == wanted) return true;
    return false;
}

Display* x_display_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure, and refuses the call if it is not
    // set.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

}  // namespace

bool window_manager_moves_windows(SDL_Window* window) {
    Display* d = x_display_of(window);
    if (!d) return false;
    const Window root = DefaultRootWindow(d);
    // Errors of requests made earlier on this connection arrive here and go to the handler that
    // was in place, so they are not taken for a failed check.
    XSync(d, False);
    g_failed = false;
    auto* previous = XSetErrorHandler(note_error);
    const bool runs = manager_runs(d, root);
    // Brings in any error still under way before the old handler returns; after that it would
    // reach the old one, and Xlib's default handler ends the process.
    XSync(d, False);
    XSetErrorHandler(previous);
    // The list is read only once a manager is known to be alive, as the property stays on the root
    // window after its manager has ended.
    return runs && !g_failed && supports(d, root, "_NET_WM_MOVERESIZE");
}

bool x_server_is_xwayland(SDL_Point* pointer) {
    // A connection of its own, as SDL lends its connection only through a window.
    Display* d = XOpenDisplay(nullptr);
    // `*pointer` is left as it was when no connection can be opened.
    if (!d) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    bool xwayland = XQueryExtension(d, "XWAYLAND", &opcode, &event, &error);
    // Servers older than that extension name their outputs after themselves.
    if (!xwayland && XRRQueryExtension(d, &event, &error)) {
        // Takes the configuration that the server already holds, without making it probe its
        // outputs anew.
        if (XRRScreenResources* screen = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d))) {
            for (int i = 0; i < screen->noutput && !xwayland; ++i) {
                XRROutputInfo* output = XRRGetOutputInfo(d, screen, screen->outputs[i]);
                if (!output) continue;
                // Only the first eight characters count, so an output called "XWAYLAND0" matches.
                xwayland = std::strncmp(output->name, "XWAYLAND", 8) == 0;
                XRRFreeOutputInfo(output);
            }
            XRRFreeScreenResources(screen);
        }
    }
    if (pointer) {
        Window root = 0;
        Window child = 0;
        int wx = 0;
        int wy = 0;
        unsigned mask = 0;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &pointer->x, &pointer->y, &wx, &wy,
                      &mask);
    }
    XCloseDisplay(d);
    return xwayland;
}

std::vector<SDL_Rect> xinerama_monitors(SDL_Window* window) {
    std::vector<SDL_Rect> monitors;
    Display* d = x_display_of(window);
    // XineramaIsActive is also false when the server lacks the extension, so the query below runs
    // only where it can be answered.
    if (!d || !XineramaIsActive(d)) return monitors;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(d, &count);
    for (int i = 0; i < count; ++i)
        monitors.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
    if (heads) XFree(heads);
    return monitors;
}

unsigned long x_window_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// The three kinds of event keep the same fields in different members of the XEvent union, so each
// case reads its own. A motion with x_root 500 and x 20 puts the window's left edge at 480. The
// outputs are written only when the result is true.
bool x_pointer_event_place(const SDL_SysWMmsg& msg, unsigned long* window, int* x, int* y) {
    if (msg.subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = msg.msg.x11.event;
    switch (e.type) {
        case MotionNotify:
            *window = e.xmotion.window;
            *x = e.xmotion.x_root - e.xmotion.x;
            *y = e.xmotion.y_root - e.xmotion.y;
            return true;
        case ButtonPress:
        case ButtonRelease:
            *window = e.xbutton.window;
            *x = e.xbutton.x_root - e.xbutton.x;
            *y = e.xbutton.y_root - e.xbutton.y;
            return true;
        case EnterNotify:
        case LeaveNotify:
            *window = e.xcrossing.window;
            *x = e.xcrossing.x_root - e.xcrossing.x;
            *y = e.xcrossing.y_root - e.xcrossing.y;
            return true;
        default: return false;
    }
}

void ring_bell(SDL_Window* window) {
    Display* d = x_display_of(window);
    if (!d) return;
    XBell(d, 0);
    // XBell only puts the request in Xlib's buffer; without the flush the sound could wait until
    // some later call sends it.
    XFlush(d);
}

}  // namespace tav::display::sdl
