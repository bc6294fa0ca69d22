// Settings of one run that several subsystems read: where the Windows directory is and what the
// calendar time was at start. The launcher fills them from its options before the module starts.
#pragma once

#include <cstdint>
#include <string>

namespace tav::runtime {

// The directory in which a bare profile file name such as "CONTROL.INI" is found.
void set_windows_dir(const std::string& dir);
const std::string& windows_dir();

// The display's monotonic clock in milliseconds, which the calendar time follows; null while no
// display is open (the process's own clock is used then). The display sets it when it is chosen.
using DisplayClock = uint64_t (*)();
void set_display_clock(DisplayClock now_ms);

// Calendar time at start, in seconds since 1970; the module's time() counts on from it with the
// display's clock.
void set_start_time(int64_t seconds);
int64_t calendar_time_now();

}  // namespace tav::runtime
