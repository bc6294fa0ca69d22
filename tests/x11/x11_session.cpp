/*
 * Starts an X server, Xvfb or a Xephyr nested in another, as a child process, then inspects and
 * drives it by two routes: the xdotool and xwd commands, and one Xlib connection that xlib() opens
 * on first use and kill() closes. Starting ends with either display_ set or error_ filled. The
 * helpers that wait for events take them from that connection's single queue. X errors are
 * ignored, so a request on a window that has vanished reports failure instead of ending the test
 * process.
 */
#include "x11/x11_session.h"
#include "support/exec_args.h"
#include "support/temp_dir.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;

// xdotool matches names as extended regular expressions.
std::string exact_name_pattern(const std::string& name) {
    // The anchors make the match whole, and special characters are escaped: "Setup (1.0)" becomes
    // "^Setup \(1\.0\)$". Without the anchors a longer caption that contains the name would match
    // too.
    std::string pattern = "^";
    for (char c : name) {
        if (std::strchr(".[]()*+?{}|^$\\", c)) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// Xlib's default handler prints the error and exits the process; with this one the failed call
// returns and its caller sees the result. Xlib ignores the value returned here.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// A null connection stays null through the cast, which is why the callers below test the result
// before using it.
Display* as_display(void* connection) { return static_cast<Display*>(connection); }

}  // namespace

// Collects every absent tool before answering, for example "Xvfb, xwd", so that one message names
// them all. `missing` must not be null. Xephyr is not among the tools checked.
bool x11_tools_present(std::string* missing) {
    missing->clear();
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
        if (tool_on_path(tool)) continue;
        if (!missing->empty()) *missing += ", ";
        *missing += tool;
    }
    return missing->empty();
}

XServer::XServer(int width, int height, const std::filesystem::path& dir)
    : XServer({std::to_string(width) + "x" + std::to_string(height) + "x24"}, dir) {}

// Each entry becomes one numbered screen: {"800x600x24", "640x480x24"} gives "-screen 0 800x600x24
// -screen 1 640x480x24".
XServer::XServer(const std::vector<std::string>& screens, const std::filesystem::path& dir,
                 const std::vector<std::string>& arguments)
    : Session(dir, false) {
    std::vector<std::string> options;
    for (size_t i = 0; i < screens.size(); ++i)
        options.insert(options.end(), {"-screen", std::to_string(i), screens[i]});
    // By default an X server resets when its last client disconnects. Each xdotool or xwd run is a
    // client that comes and goes, so -noreset is what keeps the server's state between them.
    options.insert(options.end(), {"-nolisten", "tcp", "-noreset"});
    options.insert(options.end(), arguments.begin(), arguments.end());
    start_server("Xvfb", options, {});
}

// The nested server is itself a client of `host`, so `host` must be running first and outlive it.
// No screen size is added here; it has to come in `arguments`.
XServer::XServer(const XServer& host, const std::vector<std::string>& arguments,
                 const std::filesystem::path& dir)
    : Session(dir, false) {
    std::vector<std::string> options = arguments;
    options.insert(options.end(), {"-nolisten", "tcp", "-noreset"});
    start_server("Xephyr", options, {"DISPLAY=" + host.display()});
}

void XServer::start_server(const std::string& program, const std::vector<std::string>& options,
                           const std::vector<std::string>& env) {
    // The server picks a free display number itself and writes it to the pipe once it accepts
    // connections, so that tests running side by side never race for one.
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "cannot make a pipe";
        return;
    }
    // Only the read end is closed on exec. The write end must stay open in the server, because
    // -displayfd names it by its descriptor number.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> argv = {program, "-displayfd", std::to_string(fds[1])};
    argv.insert(argv.end(), options.begin(), options.end());
    std::string log = program + ".log";
    for (char& c : log) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    server_ = std::make_unique<Process>(argv, env, dir_ / log);
    // The parent's copy of the write end has to go once the server has its own. Otherwise a server
    // that dies early would never cause an end of file below, and the loop would wait out its
    // whole timeout.
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + kWindowTimeout;
    // The number may arrive in pieces, such as "1" and then "2\n", so only the newline marks it
    // complete. Polling in steps of 100 ms lets the deadline be checked while nothing arrives.
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = program + " did not start within 10 s:\n" + read_file(dir_ / log);
        // With server_ null, freeze(), thaw() and kill() have no process to act on. The log is
        // read into error_ before this.
        server_.reset();
        return;
    }
    // The line "7\n" becomes the display name ":7".
    display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() { kill(); }

// A stopped server keeps its connections but answers nothing, so an Xlib helper that needs a reply
// blocks until thaw().
void XServer::freeze() {
    if (server_) server_->send(SIGSTOP);
}

void XServer::thaw() {
    if (server_) server_->send(SIGCONT);
}

// The order matters: the connection is closed while the server still runs, since Xlib's default
// handling of a broken connection exits the process. Both pointers are cleared, so the destructor
// may call this again after a test has.
void XServer::kill() {
    thaw();  // a stopped server would hold the test's own connection's close
    if (connection_) XCloseDisplay(as_display(connection_));
    connection_ = nullptr;
    if (!server_) return;
    stop(*server_);
    server_.reset();
}

// Returns the first id that xdotool prints, or 0 when no visible window of that name appears in
// time. Empty output makes the extraction fail, which means another try.
unsigned long XServer::wait_for_window(const std::string& name, milliseconds timeout) const {
    unsigned long id = 0;
    wait_until(
        [&] {
            std::istringstream ids(
                run({"xdotool", "search", "--onlyvisible", "--name", exact_name_pattern(name)}));
            return static_cast<bool>(ids >> id);
        },
        timeout, milliseconds(50));
    return id;
}

// Searches without --onlyvisible, unlike wait_for_window: a window that is merely unmapped still
// counts as present.
bool XServer::wait_for_no_window(const std::string& name, milliseconds timeout) const {
    return wait_until(
        [&] {
            std::istringstream ids(run({"xdotool", "search", "--name", exact_name_pattern(name)}));
            unsigned long id = 0;
            return !(ids >> id);
        },
        timeout, milliseconds(50));
}

std::optional<Image> XServer::screenshot(std::string* error) const {
    return screenshot_of(0, error);
}

// A window of 0 stands for the root window. The -silent option keeps xwd from ringing the bell
// around a capture, which wait_for_bell could otherwise take for the program's own.
std::optional<Image> XServer::screenshot_of(unsigned long window, std::string* error,
                                            int screen) const {
    int status = 0;
    // Display ":7" and screen 1 give ":7.1".
    const std::string on_screen = display_ + "." + std::to_string(screen);
    const std::string data =
        window
            ? run({"xwd", "-display", on_screen, "-id", std::to_string(window), "-silent"}, &status)
            : run({"xwd", "-root", "-silent"}, &status);
    Image shot;
    if (status != 0) {
        *error = "xwd failed with status " + std::to_string(status);
        return std::nullopt;
    }
    if (!parse_xwd(data, &shot, error)) return std::nullopt;
    return shot;
}

void* XServer::xlib() const {
    if (!connection_) {
        // The handler is global to the process, not tied to this connection. It is installed
        // before the first request can fail.
        XSetErrorHandler(ignore_x_errors);
        // A failed open leaves the pointer null, so the next call tries again.
        connection_ = XOpenDisplay(display_.c_str());
    }
    return connection_;
}

// Asks the window to close with the message a window manager sends for its close button; the
// program decides what to do about it. With an empty event mask the event goes to the client that
// created the window.
void XServer::close_window(unsigned long window) const {
    Display* d = as_display(xlib());
    if (!d) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    // Requests sit in Xlib's buffer until something flushes them; the sync returns only once the
    // server has processed this one.
    XSync(d, False);
}

// Returns 0 both for a window without an owner hint and when there is no connection.
unsigned long XServer::transient_for(unsigned long window) const {
    Display* d = as_display(xlib());
    Window owner = 0;
    if (!d || !XGetTransientForHint(d, window, &owner)) return 0;
    return owner;
}

// Besides a window's id this can be 0 for no focus or 1 for X's PointerRoot, so a nonzero result
// does not prove that a window has the focus.
unsigned long XServer::focus() const {
    Display* d = as_display(xlib());
    Window focused = 0;
    int revert = 0;
    if (d) XGetInputFocus(d, &focused, &revert);
    return focused;
}

bool XServer::wait_for_focus(unsigned long window, milliseconds timeout) const {
    return wait_until([&] { return focus() == window; }, timeout, milliseconds(10));
}

void XServer::take_focus() const {
    Display* d = as_display(xlib());
    if (!d) return;
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 64, 64, 0, 0, 0);
    // Selected before the window is mapped; a MapNotify sent before the selection would not be
    // delivered, and the wait below would run into its timeout.
    XSelectInput(d, other, StructureNotifyMask);
    XMapRaised(d, other);
    // The focus can only go to a window that is on the screen.
    XEvent event;
    wait_until([&] { return XCheckTypedWindowEvent(d, other, MapNotify, &event) != 0; },
               kWindowTimeout, milliseconds(5));
    // The window is not destroyed here, so it can hold the focus until the connection closes.
    XSetInputFocus(d, other, RevertToParent, CurrentTime);
    XSync(d, False);
}

// The size and hotspot come before the pixels, so comparing two results compares whole cursors. A
// 24x24 cursor gives 4 + 576 = 580 values; an empty result means that no image could be had.
std::vector<unsigned long> XServer::pointer_image() const {
    Display* d = as_display(xlib());
    XFixesCursorImage* image = d ? XFixesGetCursorImage(d) : nullptr;
    if (!image) return {};
    std::vector<unsigned long> out{image->width, image->height, image->xhot, image->yhot};
    out.insert(out.end(), image->pixels,
               image->pixels + static_cast<size_t>(image->width) * image->height);
    XFree(image);
    return out;
}

bool XServer::pointer_visible() const {
    Display* d = as_display(xlib());
    XFixesCursorImage* image = d ? XFixesGetCursorImage(d) : nullptr;
    if (!image) return false;
    bool visible = false;
    const size_t count = static_cast<size_t>(image->width) * image->height;
    // The top byte of an ARGB pixel is its alpha: 0xff000000 is opaque black and counts as
    // visible, 0x00ffffff does not. One pixel that is not fully transparent is enough.
    for (size_t i = 0; i < count && !visible; ++i) visible = (image->pixels[i] >> 24) != 0;
    XFree(image);
    return visible;
}

}  // namespace tav::testing

namespace tav::testing {

// Returns once the window is on the screen, or 0 when it is not mapped in time. The window belongs
// to this object's connection, so it goes at the latest when kill() closes that.
unsigned long XServer::make_window(int width, int height, unsigned long background) const {
    Display* d = as_display(xlib());
    if (!d) return 0;
    const Window window =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, background);
    XSelectInput(d, window, StructureNotifyMask);
    XMapWindow(d, window);
    XEvent event;
    const bool mapped =
        wait_until([&] { return XCheckTypedWindowEvent(d, window, MapNotify, &event) != 0; },
                   kWindowTimeout, milliseconds(5));
    return mapped ? window : 0;
}

void XServer::resize_window(unsigned long window, int width, int height) const {
    Display* d = as_display(xlib());
    if (!d) return;
    XResizeWindow(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(d, False);
}

void XServer::destroy_window(unsigned long window) const {
    Display* d = as_display(xlib());
    if (!d) return;
    XDestroyWindow(d, window);
    XSync(d, False);
}

// Lists the root's viewable children from bottom to top. Under a manager that reparents windows
// these are its frames, not the program's own windows. A screen number past the last gives an
// empty list.
std::vector<unsigned long> XServer::viewable_top_levels(int screen) const {
    std::vector<unsigned long> viewable;
    Display* d = as_display(xlib());
    if (!d || screen >= ScreenCount(d)) return viewable;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, RootWindow(d, screen), &root, &parent, &children, &count)) return viewable;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window destroyed since the query fails here and is passed over.
        if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
            viewable.push_back(children[i]);
    }
    if (children) XFree(children);
    return viewable;
}

namespace {

// The child of the root window that holds `window`: the manager's frame, or the window itself.
Window top_level_ancestor(Display* d, Window window) {
    // Climbs one parent at a time: for a client inside a frame, the first round moves to the frame
    // and the second finds the root above it and returns the frame. A failed query, as for a
    // vanished window, gives 0.
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

}  // namespace

bool XServer::wait_for_window_manager(milliseconds timeout) const {
    Display* d = as_display(xlib());
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = Clock::now() + timeout;
    do {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        // The query also succeeds when the property is absent or of another type, but then returns
        // no items, so the count has to be checked too.
        const bool named =
            XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &left, &data) == Success &&
            count == 1;
        if (data) XFree(data);
        if (named) return true;
        std::this_thread::sleep_for(milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
}

// The attributes' own x and y are relative to the parent, which may be a manager's frame, so the
// origin is translated to the root. Right and bottom are exclusive: a 300x200 window at (100, 50)
// gives {100, 50, 400, 250}.
std::vector<int> XServer::placement(unsigned long window) const {
    Display* d = as_display(xlib());
    XWindowAttributes a{};
    Window child = 0;
    int x = 0;
    int y = 0;
    if (!d || !XGetWindowAttributes(d, window, &a) ||
        !XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) {
        return {};
    }
    return {x, y, x + a.width, y + a.height};
}

// The order is left, right, top, bottom. Four zeros mean that a manager announced no frame, while
// an empty result means that the property could not be read or is not set.
std::vector<long> XServer::frame_extents(unsigned long window) const {
    Display* d = as_display(xlib());
    std::vector<long> extents;
    if (!d) return extents;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
        data && format == 32) {
        // Xlib hands over 32-bit property items as an array of long, even where long has 64 bits.
        const auto* values = reinterpret_cast<const long*>(data);
        extents.assign(values, values + count);
    }
    if (data) XFree(data);
    return extents;
}

// Only siblings have a stacking order, so each window is first traced to its child of the root.
bool XServer::stacked_above(unsigned long upper, unsigned long lower) const {
    Display* d = as_display(xlib());
    if (!d) return false;
    const Window a = top_level_ancestor(d, upper);
    const Window b = top_level_ancestor(d, lower);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!a || !b || !XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return false;
    // The root's children come bottom first.
    int at_a = -1;
    int at_b = -1;
    for (unsigned i = 0; i < count; ++i) {
        // With the children {c, b, a}, b is at 1 and a at 2, so a is above b. A window that has
        // gone keeps -1, and two windows under one ancestor get equal positions; both cases give
        // false.
        if (children[i] == a) at_a = static_cast<int>(i);
        if (children[i] == b) at_b = static_cast<int>(i);
    }
    if (children) XFree(children);
    return at_a >= 0 && at_b >= 0 && at_a > at_b;
}

// Must come before the action that is to ring, since earlier bells are not reported. The sync
// makes sure the server has the selection when this returns.
void XServer::listen_for_bell() const {
    Display* d = as_display(xlib());
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!d || !XkbQueryExtension(d, &opcode, &event, &error, &major, &minor)) return;
    bell_event_ = event;
    XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(d, False);
}

bool XServer::wait_for_bell(milliseconds timeout) const {
    Display* d = as_display(xlib());
    if (!d || bell_event_ < 0) return false;
    const auto deadline = Clock::now() + timeout;
    do {
        // XPending does not block, so the deadline holds. Events of other kinds are taken off the
        // shared queue and dropped; a bell that arrived before this call is still found.
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            // All XKB events share one event type, so the subtype has to be compared as well.
            if (event.type == bell_event_ &&
                reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify) {
                return true;
            }
        }
        std::this_thread::sleep_for(milliseconds(10));
    } while (Clock::now() < deadline);
    return false;
}

}  // namespace tav::testing
