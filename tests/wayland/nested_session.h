// A Wayland compositor of those that people run (weston, KWin, cage), nested in an Xvfb of its
// own on the compositor's X11 backend: each output is a window of the X server, placed side by
// side from the left, and the X server's pointer and keyboard are the compositor's seat. So a
// person stands in as on X: xdotool moves, clicks and types (the key goes to the output under
// the pointer, as the X server gives the focus to the window under it), and a screenshot of the
// X server's root shows all the outputs as the compositor drew them.
//
// The compositor runs as its session's user (kNobody when the test runs as root), with a
// private runtime folder and home in the session's folder; the X server runs as the test's.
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
#include "x11/x11_session.h"

namespace tav::testing {

class NestedCompositor : public Session {
public:
    ~NestedCompositor() override;

    // Each output's size, in pixels; the outputs lie side by side from the left.
    static constexpr int kOutputWidth = 1024;
    static constexpr int kOutputHeight = 768;
    int outputs() const { return outputs_; }

    // The environment of a client of the compositor; `wayland` false leaves WAYLAND_DISPLAY
    // out, so that a program takes XWayland's DISPLAY (where the compositor has one).
    std::vector<std::string> client_environment(bool wayland) const;

    // A screenshot of all the outputs, side by side.
    std::optional<Image> screenshot(std::string* error) const;
    // The pointer to (x, y) of the outputs' layout; a click of the left button there; a key
    // (an xdotool key name, "alt+p"); text typed.
    bool pointer_to(int x, int y) const;
    bool click() const;
    bool key(const std::string& name) const;
    bool type(const std::string& text) const;

protected:
    // A session named `name` in `dir` with this many outputs.
    NestedCompositor(const std::filesystem::path& dir, const std::string& name, int outputs);

    // Starts the compositor, `argv` with `env` laid over the session's environment, and waits
    // until its socket (wayland-0 in the runtime folder) is there and its outputs' windows are
    // on the X server; sets the error otherwise. Its log is the session folder's "<name>.log".
    void start_compositor(const std::vector<std::string>& argv,
                          const std::vector<std::string>& env);
    // The X server's display for the compositor's X11 backend (":N").
    const std::string& host_display() const { return host_->display(); }
    // Waits at most `timeout` for the file where the compositor's program wrote XWayland's
    // display, and takes it.
    void take_x_display(const std::filesystem::path& said, milliseconds timeout);
    // XWayland's display where the compositor runs it (":N"); empty where it does not.
    std::string x_display_;

private:
    std::vector<std::string> environment() const override { return client_environment(true); }
    bool place_outputs();
    bool xdotool(const std::vector<std::string>& args) const;

    std::string name_;
    int outputs_;
    std::unique_ptr<XServer> host_;
    std::unique_ptr<Process> compositor_;
};

}  // namespace tav::testing
