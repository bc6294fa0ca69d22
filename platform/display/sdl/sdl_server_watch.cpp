#include "display/sdl/sdl_server_watch.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>

#include "display/sdl/sdl_signals.h"

namespace tav::display::sdl {
namespace {

// Xlib ends the process after this handler in any case; the server is gone, which is the end
// that the waiting is for.
int on_connection_lost(Display* /*display*/) { std::_Exit(2); }

// True while the connection is open: what the server sent (an event for every client, such as
// a keyboard mapping change) is read and dropped; an end of the stream is the server's end.
bool still_open(Display* display, int fd) {
    char byte = 0;
    const ssize_t peeked = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0) return false;
    if (peeked < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
    return true;
}

}  // namespace

void wait_for_server_end() {
    // A write to the connection after the server has gone (its set-up, or the flush before a
    // read) must fail and reach the handler, not end the run with SIGPIPE (status 141).
    ignore_broken_pipes();
    // The handler first: the server may go while the connection is being made, which Xlib
    // reports to it too (its default handler would end the run with 1).
    XSetIOErrorHandler(on_connection_lost);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const int fd = ConnectionNumber(display);
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        if (poll(&watched, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        if (!still_open(display, fd)) return;
    }
}

}  // namespace tav::display::sdl
