// Bringing the platform up for one run of a module and down again: the display, the screen's
// framebuffer, the Windows directory, the calendar time, the trace and the module's resources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "resources/resource_table.h"
#include "winapi.h"

namespace tav::platform {

struct StartOptions {
    std::string display;  // a backend's name; empty for the default
    display::Options display_options;
    std::string windows_dir;            // where CONTROL.INI is found; must exist
    std::optional<int64_t> start_time;  // calendar seconds at start; empty for now
    std::string trace_path;             // empty for no trace
    const res::ResourceTable* resources = nullptr;
    std::string module_name = "tavelo";  // names the single-instance lock
    bool single_instance = true;         // false: previous_instance() is always 0
    // Profile values that this run reads in place of the files' (kernel/profile_override.h).
    struct ProfileValue {
        std::string file, section, key, value;
    };
    std::vector<ProfileValue> profile_values;
};

// Opens the display and readies every subsystem. On failure returns false with a one-line
// reason in `error`, and nothing is left open.
bool start(const StartOptions& options, std::string* error);
// Closes the display and flushes the trace.
void stop();

// A new size for the screen, between two runs of the module's WinMain: USER starts afresh on a
// framebuffer of that size. The display asks for it with EventKind::ScreenSized; USER then
// closes the module's windows, and take_screen_size() hands the size over once WinMain is back.
void resize_screen(int width, int height);
bool take_screen_size(int* width, int* height);

// The handle that the module's WinMain receives as its instance.
HINSTANCE module_instance();
// The previous instance as Windows 3.1 would pass it: non-zero while another instance of the
// module runs for this user on this machine. Takes the instance lock on first call.
HINSTANCE previous_instance();

}  // namespace tav::platform
