// Timers on the display's clock. A timer's WM_TIMER is made only when the queue has nothing else
// and at most one is pending per timer, so ticks never pile up behind a slow handler.
#pragma once

#include <cstdint>

#include "winapi.h"

namespace tav::user {

// The WM_TIMER of the earliest timer that has fallen due and matches the filter. With `remove`
// the timer's next due moment moves on by whole periods past `now`.
bool take_due_timer(HWND filter, UINT min, UINT max, bool remove, uint64_t now, MSG* out);
// The earliest due moment of a timer matching the filter; UINT64_MAX when there is none.
uint64_t next_timer_due(HWND filter, UINT min, UINT max);
TIMERPROC timer_proc(HWND hwnd, UINT id);
void kill_window_timers(HWND hwnd);
void reset_timers();

}  // namespace tav::user
