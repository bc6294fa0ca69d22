// The whole contents of our desktop windows, read from the off-screen pixmaps that the X server
// keeps for them under Composite's manual redirection: the pixels that a window was sent, also
// those beyond the screen's edge or under another window, which no screenshot can see.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include "x11/x11_session.h"

namespace tav::testing {
namespace {

// The window's ancestor that is a child of the root window (a manager's frame, or the window
// itself without one), and where the window lies in it.
Window top_of(Display* d, Window window, int* x, int* y) {
    *x = 0;
    *y = 0;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root) return window;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, window, &a)) return 0;
        *x += a.x + a.border_width;
        *y += a.y + a.border_width;
        window = parent;
    }
}

}  // namespace

bool XServer::keep_window_contents() const {
    Display* d = static_cast<Display*>(xlib());
    int event_base = 0, error_base = 0;
    if (!d || !XCompositeQueryExtension(d, &event_base, &error_base)) return false;
    XCompositeRedirectSubwindows(d, DefaultRootWindow(d), CompositeRedirectManual);
    XSync(d, False);
    return true;
}

std::optional<Image> XServer::window_contents(unsigned long window) const {
    Display* d = static_cast<Display*>(xlib());
    XWindowAttributes a{};
    if (!d || !XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable)
        return std::nullopt;
    int x = 0, y = 0;
    const Window top = top_of(d, window, &x, &y);
    if (!top) return std::nullopt;
    const Pixmap pixmap = XCompositeNameWindowPixmap(d, top);
    XImage* image = XGetImage(d, pixmap, x, y, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    XFreePixmap(d, pixmap);
    if (!image) return std::nullopt;
    Image out;
    out.width = a.width;
    out.height = a.height;
    out.pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (int row = 0; row < a.height; ++row)
        for (int col = 0; col < a.width; ++col)
            out.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

}  // namespace tav::testing
