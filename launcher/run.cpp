#include "run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/diagnostics.h"
#include "base/trace.h"
#include "startup.h"
#include "display/display.h"
#include "display_table.h"
#include "display_mode.h"
#include "options.h"

namespace tav::launcher {
namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tavelo: %s\n", diag::printable(message).c_str());
    return 2;
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The display of a run: the one asked for, else the real screen when one can be opened. The
// headless display is only ever chosen by name, so a run without a screen never draws into
// memory and writes pictures where nobody asked for them: empty when there is no screen.
std::string chosen_display(const LaunchOptions& options) {
    if (options.display_mode) return "sdl";
    if (!options.display.empty()) return options.display;
    const display::Driver* screen = display::pick_default();
    return screen == display::find("headless") ? std::string() : screen->name;
}

platform::StartOptions start_options(const LaunchOptions& options, const std::string& windows_dir,
                                     const std::string& display) {
    platform::StartOptions start;
    start.display = display;
    start.display_options.width = options.width;
    start.display_options.height = options.height;
    start.display_options.script_path = options.script_path;
    start.windows_dir = windows_dir;
    start.start_time = options.start_time;
    start.trace_path = options.trace_path;
    return start;
}

// Where the module reads its speed: its section of CONTROL.INI.
constexpr char kSettingsFile[] = "CONTROL.INI";
constexpr char kSettingsSection[] = "Screen Saver.Tavelo";
constexpr char kSpeedKey[] = "Speed";

// The display mode's part of the start-up: the given window on the real screen, and no
// single-instance lock, as the daemon runs one process a screen and a preview beside them.
bool start_display_mode(const LaunchOptions& options, platform::StartOptions* start,
                        std::string* error) {
    uint64_t window = 0;
    if (!display_mode_window(options, std::getenv("XSCREENSAVER_WINDOW"), &window, error))
        return false;
    start->display_options.given_window = window;
    start->single_instance = false;
    return true;
}

// Runs WinMain, and again at a new screen size each time the screen changed size under it.
int run_win_main(WinMainFn win_main, const std::string& module_command_line) {
    std::vector<char> command_line(module_command_line.begin(), module_command_line.end());
    command_line.push_back('\0');
    const HINSTANCE previous = platform::previous_instance();
    int result =
        win_main(platform::module_instance(), previous, command_line.data(), SW_SHOWNORMAL);
    for (int width = 0, height = 0; platform::take_screen_size(&width, &height);) {
        platform::resize_screen(width, height);
        result =
            win_main(platform::module_instance(), previous, command_line.data(), SW_SHOWNORMAL);
    }
    return result;
}

}  // namespace

bool make_directories(const std::string& dir, std::string* error) {
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = "cannot create directory " + diag::quoted(part) + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (!is_directory(dir)) {
        *error = diag::quoted(dir) + " is not a directory";
        return false;
    }
    return true;
}

// The module decides its mode itself (OptionCharacter in module/shell/winmain.cpp is the rule);
// the launcher reads the same letter to check the options that only the saver takes, so the
// two must agree.
bool is_saver_command_line(const std::string& command_line) {
    char option = command_line.empty() ? '\0' : command_line[0];
    if ((option == '/' || option == '-') && command_line.size() > 1) option = command_line[1];
    return option == 's' || option == 'S';
}

std::string no_display_message(const char* x11_display, const char* wayland_display) {
    const auto described = [](const char* name, const char* value) {
        return std::string(name) +
               (value && *value ? "=" + diag::quoted(value) : std::string(" is not set"));
    };
    const bool any = (x11_display && *x11_display) || (wayland_display && *wayland_display);
    return std::string("tavelo: found no display") + (any ? " that it could open" : "") + " (" +
           described("DISPLAY", x11_display) + ", " +
           described("WAYLAND_DISPLAY", wayland_display) +
           ")\ntavelo: to run without a screen, ask for the headless display with a script:\n"
           "  printf 'wait 5000\\nsnapshot saver.png\\nkey Escape\\n' |"
           " tavelo --display=headless --script=- /s\n";
}

int run_main(int argc, char** argv, WinMainFn win_main, const res::ResourceTable* resources) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    prepare_display_mode(args);
    const LaunchOptions options = parse_options(args);
    // A display mode that ends is started again at once by the daemon, so its errors wait.
    const auto give_up = [&](const std::string& message) {
        if (options.display_mode) report_and_wait_to_be_stopped(message);
        return fail(message);
    };
    switch (options.action) {
        case LaunchOptions::Action::Error: return give_up(options.error);
        case LaunchOptions::Action::Help: std::fputs(usage_text(), stdout); return 0;
        case LaunchOptions::Action::Version: std::puts("tavelo " TAVELO_VERSION); return 0;
        case LaunchOptions::Action::Run: break;
    }

    const std::string windows_dir =
        options.windows_dir ? *options.windows_dir : default_windows_dir(std::getenv);
    if (windows_dir.empty()) return give_up("no Windows directory: give --windows-dir=DIR");
    const std::string display = chosen_display(options);
    if (display.empty()) {
        const std::string message =
            no_display_message(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        std::fputs(message.c_str(), stderr);
        return 2;
    }
    std::string error;
    // The display mode writes nothing, so it needs no directory: a missing one reads as empty.
    if (!options.display_mode && !make_directories(windows_dir, &error)) return give_up(error);

    platform::StartOptions start = start_options(options, windows_dir, display);
    start.resources = resources;
    if (options.display_mode && !start_display_mode(options, &start, &error)) return give_up(error);
    if (options.speed) {
        start.profile_values.push_back(
            {kSettingsFile, kSettingsSection, kSpeedKey, std::to_string(*options.speed)});
    }
    if (!platform::start(start, &error)) return give_up(error);

    const int result = run_win_main(win_main, options.command_line);
    platform::stop();
    if (trace::report_failure()) return 2;
    return result;
}

}  // namespace tav::launcher
