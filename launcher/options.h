// The launcher's command line: the platform's options first, then the module's command line.
//
//   tavelo [OPTION]... [--] [COMMAND LINE]...
//
// Arguments that begin with "--" and a letter are the platform's. A bare "--" ends them, and so
// does the first argument that does not begin with "--"; everything from there on belongs to
// the module and is joined by single blanks into WinMain's command line. The display mode's
// options (display_mode.h) are the exception: they are taken from anywhere on the line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"

namespace tav::launcher {

struct LaunchOptions {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    std::string error;                       // Error: one line that names the faulty argument
    std::string display;                     // empty: the default display
    std::optional<std::string> windows_dir;  // empty: default_windows_dir()
    int width = 640;
    int height = 480;
    std::string script_path;            // empty: no script
    std::optional<int64_t> start_time;  // empty: now
    std::string trace_path;             // empty: no trace
    std::string command_line;           // the module's

    // The screen saver daemon's display mode (--root, --window-id, each also with one dash): the
    // saver drawn into a window that another program made, on the real screen, without input.
    bool display_mode = false;
    std::optional<uint64_t> window_id;  // --window-id; empty: $XSCREENSAVER_WINDOW or root
    std::optional<int> speed;           // --speed: the saver's speed for this run only
};

// The largest headless screen, in either direction: the bound of every display.
constexpr int kMaxScreenSide = display::kMaxScreenSide;

// The latest calendar time at start: the last second of the year 9999. The clock counts on from
// it in 64-bit seconds, which no run can carry past their end from here.
constexpr int64_t kMaxStartTime = 253'402'300'799;

// Parses the arguments after the program's name. Every platform argument is checked, and the
// first faulty one makes the result an Error, even behind --help.
LaunchOptions parse_options(const std::vector<std::string>& args);

// The directory of CONTROL.INI when none is given: $TAVELO_WINDOWS_DIR, else
// $XDG_CONFIG_HOME/tavelo (when that is an absolute path), else $HOME/.config/tavelo. Unset and
// empty variables are passed over; empty when none of them helps.
using EnvLookup = std::function<const char*(const char*)>;
std::string default_windows_dir(const EnvLookup& getenv);

// The text that --help prints.
const char* usage_text();

}  // namespace tav::launcher
