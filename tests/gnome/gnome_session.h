// Running the real `tavelo` under GNOME's own shell for each test: the shell on its headless
// backend with one virtual monitor, its Wayland socket for the programs of the Wayland display, and
// the XWayland that it starts for X programs. The shell runs in a session bus of its own
// (dbus-run-session) with a stand-in system bus (a private dbus-daemon that lets everything
// through), and in a mount namespace of its own where an empty folder lies over /run/systemd, so
// that it does not look for a login manager that is not there. When the test runs as root, the
// shell and every client of it run as "nobody" (setpriv); otherwise as the test's user, in a user
// namespace of its own for the mount. Everything else lies in the test's scratch folder: the
// runtime folder with the sockets and XWayland's authority file, and the home folder.
//
// The shell takes input only through its remote-desktop service: tools/remote_input.cpp moves
// the pointer and presses keys through it. gnome-screenshot takes pictures of the monitor,
// xwininfo tells where XWayland has a window.
//
// Every wait is bounded; every process started here is ended when its owner goes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/image.h"
#include "support/process.h"
#include "support/session.h"

namespace tav::testing {

constexpr milliseconds kShellTimeout{20000};

// True when gnome-shell, dbus-run-session, dbus-daemon, unshare, gnome-screenshot and
// xwininfo (and setpriv, run as root) can be run; otherwise `missing` names what cannot.
bool gnome_tools_present(std::string* missing);

class GnomeShell : public Session {
public:
    // The shell with a virtual monitor of this size, in `dir`, on its desktop (the overview
    // that a session starts with is left) and with its remote-desktop input ready.
    GnomeShell(const std::filesystem::path& dir, int width, int height);
    ~GnomeShell() override;

    // The environment of an X client of XWayland, on the shell's session bus.
    std::vector<std::string> client_environment() const;
    // The name of the shell's Wayland socket in the runtime folder, for WAYLAND_DISPLAY.
    std::string wayland_display() const;

    // A command to the remote input (see tools/remote_input.cpp); false when the shell did not
    // take it.
    bool input(const std::string& command);
    // Where XWayland has the window of this name on the screen: x, y, width, height; empty
    // when it has none.
    std::vector<int> x_window_rect(const std::string& name) const;
    // A picture of the monitor.
    std::optional<Image> screenshot(std::string* error) const;

private:
    std::vector<std::string> environment() const override { return client_environment(); }
    bool start_shell();
    bool find_xwayland();
    void end_shell();

    std::unique_ptr<Process> system_bus_;
    std::unique_ptr<Process> session_;
    pid_t shell_pid_ = -1;
    std::string session_bus_;
    std::string x_display_;
    std::string x_authority_;
    CommandClient input_;
};

}  // namespace tav::testing
