#include "timer.h"

#include <array>

#include "base/trace.h"
#include "display/display.h"
#include "message.h"
#include "window.h"

namespace tav::user {
namespace {

struct Timer {
    bool used = false;
    HWND hwnd = 0;
    UINT id = 0;
    uint32_t period = 0;
    uint64_t due = 0;
    uint64_t sequence = 0;  // creation order, so that timers due together fire in order
    TIMERPROC proc = nullptr;
};

constexpr int kMaxTimers = 32;
constexpr uint64_t kCatchUpMs = 50;  // how far behind a timer may fall and still catch up
std::array<Timer, kMaxTimers> g_timers;
uint64_t g_sequence = 0;
UINT g_next_free_id = 0x100;

bool matches(const Timer& t, HWND filter, UINT min, UINT max) {
    if (!t.used) return false;
    if (filter && t.hwnd != filter) return false;
    return in_range(WM_TIMER, min, max);
}

Timer* find_timer(HWND hwnd, UINT id) {
    for (Timer& t : g_timers)
        if (t.used && t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

}  // namespace

bool take_due_timer(HWND filter, UINT min, UINT max, bool remove, uint64_t now, MSG* out) {
    Timer* best = nullptr;
    for (Timer& t : g_timers) {
        if (!matches(t, filter, min, max) || t.due > now) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.sequence < best->sequence))
            best = &t;
    }
    if (!best) return false;
    *out = MSG{best->hwnd, WM_TIMER, best->id, 0, static_cast<DWORD>(now), {}};
    if (remove) {
        // A tick that came a little late is made up for at once, one WM_TIMER at a time, so
        // that the rate holds over time (a present can hold the thread for a few milliseconds).
        // Further behind than that, the missed periods are dropped with the phase kept, so that
        // ticks never pile up behind a handler slower than its period.
        best->due += best->period;
        if (best->due + kCatchUpMs <= now)
            best->due += (now - best->due) / best->period * best->period + best->period;
    }
    return true;
}

uint64_t next_timer_due(HWND filter, UINT min, UINT max) {
    uint64_t next = UINT64_MAX;
    for (const Timer& t : g_timers)
        if (matches(t, filter, min, max) && t.due < next) next = t.due;
    return next;
}

TIMERPROC timer_proc(HWND hwnd, UINT id) {
    Timer* t = find_timer(hwnd, id);
    return t ? t->proc : nullptr;
}

void kill_window_timers(HWND hwnd) {
    for (Timer& t : g_timers)
        if (t.used && t.hwnd == hwnd) t = Timer{};
}

void reset_timers() {
    g_timers.fill(Timer{});
    g_sequence = 0;
    g_next_free_id = 0x100;
}

}  // namespace tav::user

using namespace tav::user;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    tav::trace::Call t("SetTimer");
    t.num(hwnd).num(id).num(elapse).raw(proc ? "<proc>" : "NULL");
    if (hwnd && !find(hwnd)) return t.ret<UINT>(0);
    if (!hwnd) id = g_next_free_id++;
    Timer* slot = find_timer(hwnd, id);
    if (!slot) {
        for (Timer& candidate : g_timers)
            if (!candidate.used) {
                slot = &candidate;
                break;
            }
    }
    if (!slot) return t.ret<UINT>(0);
    // A period of 0 would fire without end; the shortest period is one millisecond.
    uint32_t period = elapse ? elapse : 1;
    *slot = Timer{true, hwnd, id, period, tav::display::now_ms() + period, g_sequence++, proc};
    return t.ret<UINT>(id);
}

BOOL KillTimer(HWND hwnd, UINT id) {
    tav::trace::Call t("KillTimer");
    t.num(hwnd).num(id);
    Timer* slot = find_timer(hwnd, id);
    if (!slot) return t.ret<BOOL>(FALSE);
    *slot = Timer{};
    remove_timer_messages(hwnd, id);
    return t.ret<BOOL>(TRUE);
}
