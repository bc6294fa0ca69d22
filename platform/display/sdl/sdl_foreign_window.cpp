#include "display/sdl/sdl_foreign_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>

namespace tav::display::sdl {
namespace {

// What the error handler knows: the window that we draw into, and whether it has gone.
uint64_t g_watched = 0;
volatile sig_atomic_t g_gone = 0;
bool g_other_error_told = false;

// Errors arrive while the window vanishes under a request; they only say that it is gone. The
// handler makes no X request itself.
int on_x_error(Display* /*display*/, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        error->resourceid == g_watched) {
        g_gone = 1;
    } else if (!g_other_error_told) {
        g_other_error_told = true;
        std::fprintf(stderr, "tavelo: X error %d on request %d.%d, resource 0x%lx (ignored)\n",
                     error->error_code, error->request_code, error->minor_code, error->resourceid);
    }
    return 0;
}

std::string hex(uint64_t id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
    return text;
}

// Looks the window up on a connection of its own, before SDL sees the id: SDL would take a
// window that does not exist without a word. 0 stands for the root window.
bool look_up(uint64_t* xid, int* width, int* height, std::string* error) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        *error = "cannot open the X display";
        return false;
    }
    if (*xid == 0) *xid = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    g_watched = *xid;
    const bool found = XGetWindowAttributes(display, static_cast<Window>(*xid), &attributes) != 0;
    XCloseDisplay(display);
    if (!found || g_gone) {
        *error = "there is no window " + hex(*xid);
        return false;
    }
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

// Adds the structure changes and exposures to what this connection already selects on the
// window.
void watch(SDL_Window* window, uint64_t xid) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, static_cast<Window>(xid), &attributes)) return;
    XSelectInput(display, static_cast<Window>(xid),
                 attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XFlush(display);
}

}  // namespace

bool ForeignWindow::adopt(uint64_t xid, int* width, int* height, std::string* error) {
    // Ours from the first request on, so that SDL's never runs for this window.
    XSetErrorHandler(on_x_error);
    g_gone = 0;
    if (!look_up(&xid, width, height, error)) return false;
    window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(xid)));
    if (!window_) {
        *error = "cannot draw into window " + hex(xid) + ": " + SDL_GetError();
        return false;
    }
    // SDL_Init put its own handler in place; this one wins.
    XSetErrorHandler(on_x_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    watch(window_, xid);
    xid_ = xid;
    width_ = new_width_ = *width;
    height_ = new_height_ = *height;
    return true;
}

void ForeignWindow::note(const SDL_Event& event, uint64_t now) {
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == xid_) g_gone = 1;
        return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED ||
        event.window.windowID != SDL_GetWindowID(window_))
        return;
    new_width_ = event.window.data1;
    new_height_ = event.window.data2;
    sized_at_ = now;
}

void ForeignWindow::check(uint64_t now, EventRing& ready) {
    if (ended_) return;
    Event out;
    if (g_gone) {
        ended_ = true;
        out.kind = EventKind::Quit;
        out.status = 0;
        ready.push(out);
        return;
    }
    if (sized_at_ == UINT64_MAX || now < sized_at_ + kSettleUs) return;
    sized_at_ = UINT64_MAX;
    if (new_width_ < 1 || new_height_ < 1 || (new_width_ == width_ && new_height_ == height_))
        return;
    width_ = new_width_;
    height_ = new_height_;
    out.kind = EventKind::ScreenSized;
    out.x = width_;
    out.y = height_;
    ready.push(out);
}

uint64_t ForeignWindow::check_due() const {
    if (g_gone && !ended_) return 0;
    return sized_at_ == UINT64_MAX ? UINT64_MAX : sized_at_ + kSettleUs;
}

}  // namespace tav::display::sdl
