/*
 * Turns the program's arguments into one LaunchOptions. The display mode's options are taken out
 * first, wherever they stand; then the platform options are read up to the first argument that is
 * none, and the rest is joined into the module's command line. The checks on combinations come
 * last, since they need that joined line. A fault is not thrown but comes back as a result whose
 * action is Error, with the message in it. The default Windows directory and the help text are
 * separate from this path.
 */
#include "options.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "base/diagnostics.h"
#include "display_mode.h"
#include "run.h"

namespace tav::launcher {
namespace {

// A bare "--" fails the size test, and "-s", "/s" or "--5" fail the others, so these end the
// platform options. The cast is needed because std::isalpha is undefined for negative char values.
bool is_platform_argument(const std::string& arg) {
    return arg.size() > 2 && arg[0] == '-' && arg[1] == '-' &&
           std::isalpha(static_cast<unsigned char>(arg[2]));
}

// A whole run of decimal digits, without sign or blanks.
template <class T>
bool parse_digits(std::string_view text, T* out) {
    // std::from_chars would take a leading minus for a signed type, so the first character must be
    // a digit.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // An overflowing number fails by `ec`, and "640a" by `end`. In the second case *out already
    // holds 640, so callers parse into a local and copy it only on success.
    return ec == std::errc() && end == text.data() + text.size();
}

// "640x480" splits at index 3 into 640 and 480. "640x480x2" fails because the second part,
// "480x2", is not all digits. `out` is written only after both sides pass, so a bad size leaves
// the earlier one in place.
bool parse_screen(std::string_view value, LaunchOptions* out) {
    const size_t x = value.find('x');
    if (x == std::string_view::npos) return false;
    int width = 0;
    int height = 0;
    if (!parse_digits(value.substr(0, x), &width) || !parse_digits(value.substr(x + 1), &height)) {
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) return false;
    out->width = width;
    out->height = height;
    return true;
}

// Applies one platform option; false with `error` set when it is unknown or malformed.
bool apply_option(const std::string& arg, LaunchOptions* out, std::string* error) {
    // Only the first "=" splits, so "--trace=a=b" has the value "a=b".
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool has_value = equals != std::string::npos;
    const std::string value = has_value ? arg.substr(equals + 1) : std::string();

    if (name == "--help" || name == "--version") {
        if (has_value) {
            *error = "option " + diag::quoted(name) + " takes no value";
            return false;
        }
        // Help wins over version in either order: "--help --version" keeps Help, and "--version
        // --help" changes to it.
        if (out->action != LaunchOptions::Action::Help) {
            out->action =
                name == "--help" ? LaunchOptions::Action::Help : LaunchOptions::Action::Version;
        }
        return true;
    }

    // The names known here, with the placeholder that the missing-value message shows. A new
    // option needs a row here and a branch below; with the row alone it would be accepted and have
    // no effect.
    static const char* const kValued[][2] = {
        {"--display", "NAME"}, {"--windows-dir", "DIR"}, {"--screen", "WxH"},
        {"--script", "FILE"},  {"--time", "SECONDS"},    {"--trace", "FILE"},
    };
    const char* placeholder = nullptr;
    for (const auto& option : kValued) {
        if (name == option[0]) placeholder = option[1];
    }
    if (!placeholder) {
        *error = "unknown option " + diag::quoted(arg);
        return false;
    }
    // "--display" and "--display=" both end here. The value must be attached, as the next argument
    // is never looked at.
    if (value.empty()) {
        *error = "option " + diag::quoted(name) + " needs a value: " + name + "=" + placeholder;
        return false;
    }

    // A repeated option overwrites the earlier value, so the last one counts.
    if (name == "--display") {
        out->display = value;
    } else if (name == "--windows-dir") {
        out->windows_dir = value;
    } else if (name == "--script") {
        out->script_path = value;
    } else if (name == "--trace") {
        out->trace_path = value;
    } else if (name == "--screen") {
        if (!parse_screen(value, out)) {
            *error = "bad screen size in " + diag::quoted(arg) + ": want WxH, each from 1 to " +
                     std::to_string(kMaxScreenSide);
            return false;
        }
    } else if (name == "--time") {
        int64_t seconds = 0;
        if (!parse_digits(value, &seconds) || seconds > kMaxStartTime) {
            *error = "bad time in " + diag::quoted(arg) +
                     ": want whole seconds since 1970, at most " + std::to_string(kMaxStartTime);
            return false;
        }
        out->start_time = seconds;
    }
    return true;
}

// `out` keeps what was set before the fault, display_mode included; only the action and the
// message change.
LaunchOptions error_result(LaunchOptions out, const std::string& error) {
    out.action = LaunchOptions::Action::Error;
    out.error = error;
    return out;
}

// The display mode is the saver on the real screen; the speed is the saver's.
bool check_saver_options(LaunchOptions* out, std::string* error) {
    if (out->display_mode) {
        if (!out->display.empty() && out->display != "sdl") {
            *error = "--root and --window-id draw on the real screen, not on --display=" +
                     diag::quoted(out->display);
            return false;
        }
        // Must come before the test below, which reads the command line. A line that was given is
        // kept and has to pass that test itself.
        if (out->command_line.empty()) out->command_line = "/s";
    }
    if ((out->display_mode || out->speed) && !is_saver_command_line(out->command_line)) {
        *error = std::string(out->display_mode ? "--root and --window-id run the saver"
                                               : "--speed sets the saver's speed") +
                 ", but the command line " + diag::quoted(out->command_line) +
                 " asks for the setup dialog";
        return false;
    }
    return true;
}

}  // namespace

LaunchOptions parse_options(const std::vector<std::string>& all_args) {
    LaunchOptions out;
    // Set before any parsing, so that an error result carries it too: "--window-id abc" fails
    // before take_display_mode_options would set it.
    out.display_mode = names_display_mode(all_args);
    std::vector<std::string> args = all_args;
    std::string mode_error;
    // Has to run before the loop, as apply_option would refuse "--root" as unknown. It also looks
    // behind a bare "--" and shortens `args`, which is why it works on a copy.
    if (!take_display_mode_options(&args, &out, &mode_error)) return error_result(out, mode_error);
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested before is_platform_argument, which would also stop at "--" but leave it in the
        // module's command line. Only this first one is dropped.
        if (arg == "--") {
            ++i;
            break;
        }
        if (!is_platform_argument(arg)) break;
        std::string error;
        if (!apply_option(arg, &out, &error)) return error_result(out, error);
    }
    // "--screen=800x600 /c 12" leaves "/c" and "12", joined to "/c 12". Blanks inside an argument
    // are not quoted, so its bounds are lost.
    for (size_t first = i; i < args.size(); ++i) {
        if (i > first) out.command_line += ' ';
        out.command_line += args[i];
    }
    if (std::string error; !check_saver_options(&out, &error)) return error_result(out, error);
    return out;
}

std::string default_windows_dir(const EnvLookup& getenv) {
    // An unset variable and an empty one count the same.
    const auto set = [&](const char* name) -> std::string {
        const char* value = getenv(name);
        return value ? value : "";
    };
    if (std::string dir = set("TAVELO_WINDOWS_DIR"); !dir.empty()) return dir;
    // A relative path is passed over: with "conf" here and HOME "/home/u" the result is
    // "/home/u/.config/tavelo". When no variable serves, the result is empty.
    if (std::string config = set("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/') {
        return config + "/tavelo";
    }
    if (std::string home = set("HOME"); !home.empty()) return home + "/.config/tavelo";
    return "";
}

// The limits and defaults in this text are written out by hand, so a change to a constant such as
// kMinSpeed, kMaxSpeed or kMaxStartTime needs a change here. In the raw string "\n" stays as two
// characters, as the printf example needs.
const char* usage_text() {
    return R"(Usage: tavelo [OPTION]... [--] [COMMAND LINE]...
Runs the screen saver with COMMAND LINE as its command line: "/s" (also "-s" or "s")
runs the saver; anything else, an empty command line included, shows its setup dialog.

  --display=NAME      headless, or a real screen: wayland (a Wayland compositor itself) or
                      sdl (X, or a Wayland desktop through XWayland); the default is wayland
                      where $WAYLAND_DISPLAY names a compositor that offers what it needs,
                      else sdl where $DISPLAY or $WAYLAND_DISPLAY is set; without one the
                      run ends with 2
  --windows-dir=DIR   the directory of CONTROL.INI; default $TAVELO_WINDOWS_DIR, else
                      $XDG_CONFIG_HOME/tavelo, else ~/.config/tavelo; created when missing
  --screen=WxH        the headless screen's size (default 640x480)
  --script=FILE       headless: the input script ('-' for standard input)
  --time=SECONDS      the calendar time at start, in seconds since 1970 (default: now),
                      at most 253402300799 (the last second of the year 9999)
  --trace=FILE        write every platform call that the module makes, one a line, as
                      Name(arg, arg, ...) = result
  --root, -root       the screen saver daemon's display mode: draw the saver into the
                      window in $XSCREENSAVER_WINDOW (the root window when it is unset),
                      taking no input; SIGTERM ends it
  --window-id ID, -window-id ID
                      the display mode in window ID (decimal or 0x hex), a preview pane
  --fps, -fps         taken as display modes take it; the frame rate is the speed
  --speed N           the saver's speed for this run only, 10 to 200; nothing is written
  --help              show this help and exit
  --version           show the version and exit

Arguments from the first one that does not begin with "--", and all after a bare "--",
are the module's; they are joined by single blanks. --root, --window-id, --fps and
--speed are taken from anywhere on the line; --root and --window-id imply "/s".

The headless display keeps the screen in memory and runs on virtual time, which moves
only when the script waits. Script commands, one a line ('#' starts a comment line):
  wait MS                      let MS milliseconds pass; timers fire as they fall due
  key NAME                     press and release a key: a-z, 0-9, Enter, Escape, Tab,
                               Space, Backspace, Delete, Left, Right, Up, Down, Home,
                               End, PageUp, PageDown, F1..F12, with optional Shift+,
                               Ctrl+ and Alt+ prefixes (Alt+S, Shift+Tab)
  type TEXT                    type the rest of the line
  move X Y                     move the cursor to screen pixel X, Y
  click X Y [left|right|middle]  press and release a button at X, Y
  click #ID                    click the middle of control ID in the active window
  drag X1 Y1 X2 Y2             drag with the left button from X1, Y1 to X2, Y2
  press X Y, release X Y       press the left button at X, Y and hold it; let it go
  focus-lost, focus-back       another program takes the activation, and gives it back
  snapshot FILE                write the screen as a PNG file
  dump FILE                    write the windows and their controls as JSON
With --display=headless and no script the script is empty: the run ends with status 3
when the module first waits for input, unless it has quit by itself. Four seconds of the
saver as a picture:
  printf 'wait 4000\nsnapshot saver.png\nkey Escape\n' |
    tavelo --display=headless --script=- /s

Exit status: the module's result; 2 for a bad option, no display, an unreadable
script, a faulty script line or a trace that could not be written; 3 when the script
ends while the module is still running.
)";
}

}  // namespace tav::launcher
