// Running the real `tavelo` under a real Wayland compositor of its own for each test: sway on
// its headless backend, drawing in software, with XWayland for X programs. Sway refuses to run
// as root, so when the test runs as root (as in CI) the compositor and every client of it run
// as the unprivileged "nobody" (uid and gid 65534, on every Debian system, owning nothing):
// setpriv drops to it. Run as an ordinary user, they all run as that user. Everything the
// compositor needs lies in the test's scratch folder: its configuration and a private runtime
// directory (mode 0700, owned by that user) where its sockets go.
//
// The desktop tools stand in for a person: grim for screenshots of an output, wtype for keys
// (through a virtual keyboard), our own virtual_pointer client for pointer moves and clicks,
// and swaymsg for the compositor's tree of windows and for new outputs.
//
// Every wait is bounded; every process started here is ended when its owner goes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/image.h"
#include "support/json.h"
#include "support/process.h"
#include "support/session.h"
#include "support/skip.h"

namespace tav::testing {

constexpr milliseconds kCompositorTimeout{10000};

// True when sway, swaymsg, grim, wtype, Xwayland (and setpriv, run as root) can be run, and the
// virtual pointer was built; otherwise `missing` names what cannot.
bool wayland_tools_present(std::string* missing);

// Ends the test (a skip, or a failure under TAVELO_EVERY_TEST=1) when those tools are missing.
#define TAVELO_NEED_WAYLAND_TOOLS()                                                   \
    do {                                                                              \
        std::string missing_;                                                         \
        if (!::tav::testing::wayland_tools_present(&missing_)) {                      \
            TAVELO_CANNOT_RUN("these tests need "                                     \
                              << missing_                                             \
                              << " (Debian packages sway, grim, "                     \
                                 "wtype, xwayland; scripts/setup.sh installs them)"); \
        }                                                                             \
    } while (0)

// An output's mode in device pixels, and its scale: the layout, the pointer's places and the
// windows count in logical pixels, the mode over the scale.
struct Output {
    int width;
    int height;
    int scale = 1;
};

// The first node of the compositor's tree (windows, floating ones too) with this name; nullptr
// when there is none.
const Json* find_node(const Json& tree, const std::string& name);

class Compositor : public Session {
public:
    // A compositor with these outputs side by side, left to right, in `dir` (which is made
    // reachable for the compositor's user). `config` is appended to its configuration.
    Compositor(const std::filesystem::path& dir, const std::vector<Output>& outputs,
               const std::string& config = "");
    ~Compositor() override;

    // Stops the compositor (SIGSTOP), as a desktop that hangs; thaw() lets it go on. The
    // destructor lets a stopped compositor go on first, so that it can end.
    void freeze();
    void thaw();

    // The environment of a client: the compositor's runtime folder and sockets, DISPLAY for
    // XWayland; `wayland` false leaves WAYLAND_DISPLAY out, so that a program takes X.
    std::vector<std::string> client_environment(bool wayland) const;

    // The compositor's tree of outputs, workspaces and windows (swaymsg -t get_tree).
    std::optional<Json> tree() const;
    // The rectangle (x, y, width, height) of the window of this name in the tree; empty when
    // there is none.
    std::vector<int> window_rect(const std::string& name) const;
    // Waits until a window of this name is in the tree with a visible rectangle.
    std::vector<int> wait_for_window(const std::string& name,
                                     milliseconds timeout = kCompositorTimeout) const;
    // A screenshot of one output (HEADLESS-1, ...).
    std::optional<Image> screenshot(const std::string& output, std::string* error) const;

    // Sends a command to the virtual pointer (see tools/virtual_pointer.cpp) and waits until
    // the compositor has handled it; false when it could not.
    bool pointer(const std::string& command);
    // The pointer to (x, y) of the whole layout of outputs, in logical pixels.
    bool pointer_to(int x, int y);
    // A drag with the left button from (x, y), `steps` moves of (dx, dy). A window moved by the
    // compositor (a caption drag) moves by what the pointer moves after the program's request to
    // move it, which follows the press; the moves wait until a loaded machine has let it come.
    bool drag(int x, int y, int dx, int dy, int steps);
    // Presses and releases a key through wtype, which first gives the compositor half a second
    // to hand its new keyboard to the window with the focus.
    bool key(const std::string& name);

private:
    std::vector<std::string> environment() const override { return client_environment(true); }

    std::unique_ptr<Process> sway_;
    std::string wayland_display_;
    std::string x_display_;
    std::string ipc_socket_;
    int layout_width_ = 0;
    int layout_height_ = 0;
    CommandClient pointer_;
};

}  // namespace tav::testing
