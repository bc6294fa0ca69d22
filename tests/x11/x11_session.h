// Running the real `tavelo` on a real, private X screen: an Xvfb server of its own for each test,
// the program under test started on it without waiting for it to end, and the desktop tools
// that a person's input and eyes stand in for: xdotool for keys, clicks, pointer movements and
// finding windows by name, xwd for screenshots, and a few Xlib requests for what a window
// manager would do (its close control, another program taking the focus).
//
// Every wait is bounded; every process started here is ended when its owner goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/session.h"
#include "x11/xwd_image.h"

namespace tav::testing {

constexpr milliseconds kWindowTimeout{10000};

// True when Xvfb, xdotool and xwd can be run; otherwise `missing` names those that cannot.
bool x11_tools_present(std::string* missing);

// An X server on a display number that it picks itself: an Xvfb with further Xvfb `options`,
// or an Xephyr nested in one. Its log and the output of the clients it runs go to `dir`.
class XServer : public Session {
public:
    XServer(int width, int height, const std::filesystem::path& dir);
    // A server with several screens, each given as "WxHxDEPTH", and further Xvfb arguments.
    XServer(const std::vector<std::string>& screens, const std::filesystem::path& dir,
            const std::vector<std::string>& arguments = {});
    // An Xephyr server in a window on `host`, with these arguments (its screens, say), for what
    // Xvfb cannot show: several monitors of one screen through Xinerama.
    XServer(const XServer& host, const std::vector<std::string>& arguments,
            const std::filesystem::path& dir);
    ~XServer() override;

    const std::string& display() const { return display_; }  // ":N"
    // Ends the server, as when a display goes away under a program.
    void kill();
    // Stops the server (SIGSTOP), as a server that hangs; thaw() lets it go on. The
    // destructor lets a stopped server go on first, so that it can end.
    void freeze();
    void thaw();

    // Polls `xdotool search --onlyvisible --name` for a window of exactly this name that is on
    // the screen; 0 when none came.
    unsigned long wait_for_window(const std::string& name,
                                  milliseconds timeout = kWindowTimeout) const;
    // True when the window of this name is gone (or never came) within the time.
    bool wait_for_no_window(const std::string& name, milliseconds timeout = kWindowTimeout) const;
    std::optional<Image> screenshot(std::string* error) const;
    // A screenshot of one window alone (xwd -id), which is on `screen`.
    std::optional<Image> screenshot_of(unsigned long window, std::string* error,
                                       int screen = 0) const;

    // A plain window of the test's own on screen 0 at (0, 0), mapped, of this background
    // colour (0xRRGGBB); 0 when it could not be made.
    unsigned long make_window(int width, int height, unsigned long background) const;
    void resize_window(unsigned long window, int width, int height) const;
    void destroy_window(unsigned long window) const;
    // The top-level windows on `screen` that are on the screen (viewable).
    std::vector<unsigned long> viewable_top_levels(int screen) const;

    // What a window manager does: its close control sends WM_DELETE_WINDOW.
    void close_window(unsigned long window) const;
    // The window that a window is transient for (its owner), 0 for none.
    unsigned long transient_for(unsigned long window) const;
    // The window that has the keyboard focus.
    unsigned long focus() const;
    // Waits until `window` has the keyboard focus; false when it did not get it in time.
    bool wait_for_focus(unsigned long window, milliseconds timeout = kWindowTimeout) const;
    // Another program takes the focus: a window of this test is mapped and given the focus.
    void take_focus() const;
    // True when the pointer's current shape has any pixel that is not fully transparent.
    bool pointer_visible() const;
    // The pointer's current shape: its width, height and hot spot, then its ARGB pixels.
    std::vector<unsigned long> pointer_image() const;

    // What a window manager does to our windows. Waits until one runs on this screen (it has
    // named its check window on the root window); false when none came in time.
    bool wait_for_window_manager(milliseconds timeout = kWindowTimeout) const;
    // The window's place on the screen and its size, frame excluded: left, top, right, bottom.
    std::vector<int> placement(unsigned long window) const;
    // The frame that the manager drew around the window (_NET_FRAME_EXTENTS: left, right,
    // top, bottom); empty when it gave none.
    std::vector<long> frame_extents(unsigned long window) const;
    // True when the manager stacks window `upper` (its frame) above window `lower`.
    bool stacked_above(unsigned long upper, unsigned long lower) const;
    // From now on the server keeps the whole contents of every window on the screen off the
    // screen (Composite's manual redirection, held by the test's connection), also where a
    // window lies beyond the screen's edge; the screen itself then shows none of them, so
    // screenshots see only the root. Windows mapped before the call may have lost parts.
    bool keep_window_contents() const;
    // The whole contents of a window as the server keeps them since keep_window_contents().
    std::optional<Image> window_contents(unsigned long window) const;
    // From now on the test's connection hears the bell; wait_for_bell() takes one ring.
    void listen_for_bell() const;
    bool wait_for_bell(milliseconds timeout = kWindowTimeout) const;

private:
    // Clients (xdotool, xwd) run on this display, as the test's user.
    std::vector<std::string> environment() const override { return {"DISPLAY=" + display_}; }
    void start_server(const std::string& program, const std::vector<std::string>& options,
                      const std::vector<std::string>& env);
    void* xlib() const;  // the test's own connection, opened on first use

    std::unique_ptr<Process> server_;
    std::string display_;
    mutable void* connection_ = nullptr;
    mutable int bell_event_ = -1;  // the XKB extension's event number, once listening
};

}  // namespace tav::testing
