// The screen saver daemon's display mode: `tavelo --root` (or `-root`, which the daemon passes on
// as `--root`) draws the saver into the window named by $XSCREENSAVER_WINDOW, or the screen's
// root window when that is unset; `--window-id ID` draws into the window ID (a settings
// program's preview pane) and wins over the variable. `--speed N` sets the saver's speed for one
// run. These options are found anywhere on the command line, before or after the module's
// command line, since a preview appends `--window-id ID` to whatever line it was given. As in
// stock display modes, `-root`, `-window-id ID` and `-fps` are the same as their two-dash forms;
// `--fps` (stock modes' frame-rate display) is taken and changes nothing, as the saver's frame
// rate is its speed.
//
// The daemon restarts a display mode that ends by itself at once, so in this mode nothing ends
// the run early: an error is reported on standard error (the daemon's log), the window is left
// as it is, and the process waits until it is stopped, by a signal, by the end of its X server
// or by the end of the process that started it (the daemon).
//
// SIGTERM and SIGINT end this mode with their default action from the start of main on: the
// daemon stops a mode with SIGTERM and destroys its window right after.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::launcher {

struct LaunchOptions;

// The speeds that the setup dialog offers, and so the ones that --speed takes.
constexpr int kMinSpeed = 10;
constexpr int kMaxSpeed = 200;

// True when the arguments ask for the display mode (--root or --window-id, with one dash or two),
// whatever else they hold, faulty arguments included.
bool names_display_mode(const std::vector<std::string>& args);

// Takes --root, --window-id, --fps (each also with one dash) and --speed (with "=VALUE" or the next
// argument as their value) out of `args` and into `out`. False with `error` set for a faulty value.
bool take_display_mode_options(std::vector<std::string>* args, LaunchOptions* out,
                               std::string* error);

// An X window id: decimal, or hexadecimal behind "0x"; neither 0 nor above 32 bits.
std::optional<uint64_t> parse_window_id(std::string_view text);

// The window that the display mode draws into: --window-id, else $XSCREENSAVER_WINDOW, else 0
// for the root window. False with `error` set when the variable holds no window id.
bool display_mode_window(const LaunchOptions& options, const char* xscreensaver_window,
                         uint64_t* window, std::string* error);

// Called first in main with the arguments: for the display mode, gives SIGTERM and SIGINT their
// default action (whatever the process was started with) and notes the parent process.
void prepare_display_mode(const std::vector<std::string>& args);

// Reports `message` (made printable) as the display mode's start-up error and waits, drawing
// nothing, until a signal ends the process, the X server closes a connection of the
// process's own, or the parent noted above is gone (the kernel sends SIGTERM then, and a
// parent gone already is seen at once); when the process has no X server to wait on it ends at
// once. It ends through the handler below with status 2.
[[noreturn]] void report_and_wait_to_be_stopped(const std::string& message);

// What ends the wait above: by default the process ends with the status; a caller that runs
// the program in its own process (the fuzzer) may throw instead. The handler must not return.
using WaitEndHandler = void (*)(int status);
void set_wait_end_handler(WaitEndHandler handler);

}  // namespace tav::launcher
