#include "display_mode.h"

#include <signal.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#define TAVELO_PARENT_DEATH_SIGNAL 1
#endif

#include <charconv>
#include <cstdio>

#include "base/diagnostics.h"
#include "display/display.h"
#include "display_table.h"
#include "options.h"

namespace tav::launcher {
namespace {

// Stock display modes take --root, --window-id and --fps with one dash or two, as the daemon's
// configuration and its users write either: "-window-id ID" is "--window-id ID". `name` has two
// dashes. --speed keeps its two, since "-speed" is the module's "-s" and runs the saver.
bool one_dash_too(const std::string& name) { return name != "--speed"; }

bool is_option(const std::string& arg, const std::string& name) {
    return arg == name || (one_dash_too(name) && arg == name.substr(1));
}

// The value of "NAME=VALUE"; empty when `arg` is not that.
std::optional<std::string> attached_value(const std::string& arg, const std::string& name) {
    if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
    if (one_dash_too(name) && arg.rfind(name.substr(1) + "=", 0) == 0)
        return arg.substr(name.size());
    return std::nullopt;
}

bool is_root_flag(const std::string& arg) { return is_option(arg, "--root"); }

// The frame-rate display of stock modes. The saver draws one frame a tick, as many a second as
// its speed says, so the flag is taken (the daemon passes it when asked) and shows nothing.
bool is_fps_flag(const std::string& arg) { return is_option(arg, "--fps"); }

bool names_window_id(const std::string& arg) {
    return is_option(arg, "--window-id") || attached_value(arg, "--window-id").has_value();
}

pid_t g_parent = 0;  // the process that started the display mode
[[noreturn]] void end_process(int status) { std::_Exit(status); }
WaitEndHandler g_wait_end = end_process;

// The ending signals take their default action, which ends the process at once.
void default_ending_signals() {
    for (int signal_number : {SIGTERM, SIGINT}) signal(signal_number, SIG_DFL);
}

// The value of `name` in `args[*i]`: behind "=", or the next argument (which is then used up).
// False when `args[*i]` is not this option; `value` stays empty when none follows.
bool option_value(const std::vector<std::string>& args, size_t* i, const std::string& name,
                  std::optional<std::string>* value) {
    const std::string& arg = args[*i];
    if (is_option(arg, name)) {
        if (*i + 1 < args.size()) *value = args[++*i];
        return true;
    }
    *value = attached_value(arg, name);
    return value->has_value();
}

bool parse_speed(std::string_view text, int* out) {
    int speed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), speed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '-' ||
        speed < kMinSpeed || speed > kMaxSpeed)
        return false;
    *out = speed;
    return true;
}

// Applies a value of --window-id or --speed; false with `error` set when it is faulty.
bool apply_value(const std::string& name, const std::optional<std::string>& value,
                 LaunchOptions* out, std::string* error) {
    const bool window = name == "--window-id";
    if (!value || value->empty()) {
        *error = "option '" + name + "' needs a value: " + name + (window ? " ID" : " N");
        return false;
    }
    if (window) {
        out->window_id = parse_window_id(*value);
        if (!out->window_id) {
            *error = "bad window id " + diag::quoted(*value) + ": want a number or 0x hex";
        }
        return out->window_id.has_value();
    }
    int speed = 0;
    if (!parse_speed(*value, &speed)) {
        *error = "bad speed " + diag::quoted(*value) + ": want " + std::to_string(kMinSpeed) +
                 " to " + std::to_string(kMaxSpeed);
        return false;
    }
    out->speed = speed;
    return true;
}

}  // namespace

bool names_display_mode(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (is_root_flag(arg) || names_window_id(arg)) return true;
    return false;
}

bool take_display_mode_options(std::vector<std::string>* args, LaunchOptions* out,
                               std::string* error) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args->size(); ++i) {
        const std::string& arg = (*args)[i];
        if (is_root_flag(arg)) {
            out->display_mode = true;
            continue;
        }
        if (is_fps_flag(arg)) continue;
        bool taken = false;
        for (const char* name : {"--window-id", "--speed"}) {
            std::optional<std::string> value;
            if (!option_value(*args, &i, name, &value)) continue;
            if (!apply_value(name, value, out, error)) return false;
            if (out->window_id) out->display_mode = true;
            taken = true;
            break;
        }
        if (!taken) rest.push_back(arg);
    }
    *args = std::move(rest);
    return true;
}

std::optional<uint64_t> parse_window_id(std::string_view text) {
    int base = 10;
    // "0x1A" gives 26, and "010" is decimal 10. A bare "0x" is too short for this branch; it is
    // read as decimal, stops at the "x" and is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    if (text.empty() || text[0] == '+' || text[0] == '-' || ec != std::errc() ||
        end != text.data() + text.size() || id == 0 || id > 0xFFFFFFFFu)
        return std::nullopt;
    return id;
}

bool display_mode_window(const LaunchOptions& options, const char* xscreensaver_window,
                         uint64_t* window, std::string* error) {
    if (options.window_id) {
        *window = *options.window_id;
        return true;
    }
    if (!xscreensaver_window || !*xscreensaver_window) {
        *window = 0;
        return true;
    }
    const std::optional<uint64_t> id = parse_window_id(xscreensaver_window);
    if (!id) {
        *error = "XSCREENSAVER_WINDOW holds no window id: " + diag::quoted(xscreensaver_window);
        return false;
    }
    *window = *id;
    return true;
}

void prepare_display_mode(const std::vector<std::string>& args) {
    if (!names_display_mode(args)) return;
    default_ending_signals();
    g_parent = getppid();
}

void set_wait_end_handler(WaitEndHandler handler) { g_wait_end = handler ? handler : end_process; }

void report_and_wait_to_be_stopped(const std::string& message) {
    std::fprintf(stderr, "tavelo: %s; waiting to be stopped\n", diag::printable(message).c_str());
    std::fflush(stderr);
    default_ending_signals();
    signal(SIGHUP, SIG_DFL);
    // The kernel sends SIGTERM when the parent ends from here on; one that has ended already
    // left the process to another (init, or a subreaper), which getppid() tells. A parent of
    // 1 at start tells nothing, as the process was adopted before it began.
    if (g_parent > 1) {
#ifdef TAVELO_PARENT_DEATH_SIGNAL
        prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        if (getppid() != g_parent) g_wait_end(2);
    }
    if (const display::Driver* x = display::find("sdl"); x && x->wait_for_server_end)
        x->wait_for_server_end();
    g_wait_end(2);
    std::abort();  // a handler that returned
}

}  // namespace tav::launcher
