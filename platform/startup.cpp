#include "startup.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "base/diagnostics.h"
#include "base/runtime.h"
#include "base/trace.h"
#include "display_table.h"
#include "gdi/framebuffer.h"
#include "kernel/instance_lock.h"
#include "kernel/profile_override.h"
#include "user/core/message.h"
#include "user/start.h"

namespace tav::platform {
namespace {

constexpr HINSTANCE kModuleInstance = 0x0100;
constexpr HINSTANCE kOtherInstance = 0x0200;

struct InstanceCheck {
    std::string module_name = "tavelo";
    bool single_instance = true;
    bool instance_checked = false;
    HINSTANCE previous = 0;
};

InstanceCheck& instance_check() {
    static InstanceCheck s;
    return s;
}

// The module ends at once when another instance runs, without a word, as its Windows original
// did; the user learns here why the start did nothing, and which file to look at.
void report_other_instance(const std::string& module_name) {
    const kernel::LockHolder holder = kernel::last_lock_holder(module_name);
    const std::string who =
        holder.pid > 0 ? " (process " + std::to_string(holder.pid) + ")" : std::string();
    diag::warn_once("another instance runs for this user" + who + ", holding the lock " +
                    diag::quoted(holder.lock_path));
}

// The real calendar clock. The program's time() follows the platform's clock instead, so it
// cannot tell what "now" is before the run starts.
int64_t wall_clock_seconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec);
}

const display::Driver* choose_driver(const std::string& name, std::string* error) {
    if (name.empty()) return display::pick_default();
    const display::Driver* driver = display::find(name);
    if (!driver) *error = "unknown display " + diag::quoted(name);
    return driver;
}

// The end of a run that does not come from the module: the screen and the pointer are given
// back, the trace is complete, and the process ends.
[[noreturn]] void end_of_run(int status) {
    stop();
    std::exit(status);
}

// A window or screen larger than the bound is drawn in its top-left corner at the bound: the
// framebuffer would otherwise take 4 GB for a window of 32767 a side.
void bound_screen(int* width, int* height) {
    *width = std::min(*width, display::kMaxScreenSide);
    *height = std::min(*height, display::kMaxScreenSide);
}

void close_display() {
    user::stop();
    display::current().close();
    display::use(nullptr);
}

}  // namespace

bool start(const StartOptions& options, std::string* error) {
    const display::Driver* driver = choose_driver(options.display, error);
    if (!driver) return false;
    int width = 0;
    int height = 0;
    if (!driver->open(options.display_options, &width, &height, error)) return false;
    bound_screen(&width, &height);
    display::use(driver);
    // Under a limit of memory (ulimit -v) the screen's pixels may not be had: a clear error,
    // not an abort.
    try {
        gdi::screen().resize(width, height);
        user::start(width, height, end_of_run);
    } catch (const std::bad_alloc&) {
        *error = "not enough memory for a screen of " + std::to_string(width) + "x" +
                 std::to_string(height) + " pixels";
        close_display();
        return false;
    }

    runtime::set_windows_dir(options.windows_dir);
    runtime::set_start_time(options.start_time.value_or(wall_clock_seconds()));
    if (!options.trace_path.empty() && !trace::open_file(options.trace_path)) {
        *error = "cannot create trace file " + diag::quoted(options.trace_path) + ": " +
                 std::strerror(errno);
        close_display();
        return false;
    }
    if (options.resources) res::install(options.resources);
    for (const StartOptions::ProfileValue& v : options.profile_values)
        kernel::override_profile_value(v.file, v.section, v.key, v.value);

    InstanceCheck& s = instance_check();
    s = InstanceCheck{};
    s.module_name = options.module_name;
    s.single_instance = options.single_instance;
    return true;
}

void stop() {
    if (display::active()) close_display();
    kernel::clear_profile_overrides();
    trace::close();
}

void resize_screen(int width, int height) {
    bound_screen(&width, &height);
    user::stop();
    gdi::screen().resize(width, height);
    user::start(width, height, end_of_run);
    // The display still holds the old framebuffer's pixels; it gets the new ones at once.
    user::present_if_dirty();
}

bool take_screen_size(int* width, int* height) { return user::take_screen_size(width, height); }

HINSTANCE module_instance() { return kModuleInstance; }

HINSTANCE previous_instance() {
    InstanceCheck& s = instance_check();
    if (!s.single_instance) return 0;
    if (!s.instance_checked) {
        s.previous = kernel::another_instance_running(s.module_name) ? kOtherInstance : 0;
        s.instance_checked = true;
        if (s.previous) report_other_instance(s.module_name);
    }
    return s.previous;
}

}  // namespace tav::platform
