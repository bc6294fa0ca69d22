// Posting, sending, getting, peeking, translating and dispatching messages.
#include "message.h"

#include <string>

#include "base/message_names.h"
#include "base/trace.h"
#include "display/display.h"
#include "focus.h"
#include "gdi/framebuffer.h"
#include "gdi/window_pixels.h"
#include "input.h"
#include "paint.h"
#include "posted_queue.h"
#include "timer.h"
#include "window.h"

namespace tav::user {
namespace {

struct Queue {
    PostedQueue posted;
    bool quit_pending = false;
    int quit_code = 0;
    int send_depth = 0;  // > 0 while the innermost procedure call came through SendMessage
    uint64_t display_turn_ms = 0;  // when the display was last waited on or polled
};

Queue q;

MSG make(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Point c = cursor();
    return MSG{hwnd,
               msg,
               wp,
               lp,
               static_cast<DWORD>(display::now_ms()),
               {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)}};
}

bool take_posted(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    return q.posted.take(MessageFilter{filter, min, max}, remove, out);
}

bool take_quit(MSG* out, UINT min, UINT max, bool remove) {
    if (!q.quit_pending || !in_range(WM_QUIT, min, max)) return false;
    *out = make(0, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
    if (remove) q.quit_pending = false;
    return true;
}

bool take_paint(MSG* out, HWND filter, UINT min, UINT max) {
    if (!in_range(WM_PAINT, min, max)) return false;
    HWND h = window_needing_paint(filter);
    if (!h) return false;
    *out = make(h, WM_PAINT, 0, 0);
    return true;
}

// A timer that is always due again by the time it is asked for (its ticks take longer than its
// period, on a slow or busy machine) would keep the display from ever being told of new pixels
// or read for input: the screen would never change and no key would end the saver. As Windows
// makes WM_TIMER only when nothing else waits, timers that have run alone for this long let
// the display have its turn first. Virtual time stands still between waits, so the headless
// display never comes to this.
constexpr uint64_t kMostTimersAloneMs = 50;

bool display_starved(HWND filter, UINT min, UINT max) {
    const uint64_t now = display::now_ms();
    if (q.display_turn_ms == 0) q.display_turn_ms = now;  // the first look
    return next_timer_due(filter, min, max) <= now && now >= q.display_turn_ms + kMostTimersAloneMs;
}

// The display's turn: it is told what changed and hands over the input that waits.
void give_display_its_turn() {
    present_if_dirty();
    const display::Driver& d = display::current();
    display::Event ev;
    while (d.poll_event(&ev)) deliver_input(ev);
    q.display_turn_ms = display::now_ms();
}

bool take_available(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    return take_posted(out, filter, min, max, remove) || take_quit(out, min, max, remove) ||
           take_paint(out, filter, min, max) ||
           take_due_timer(filter, min, max, remove, display::now_ms(), out);
}

}  // namespace

void post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    q.posted.push_back(make(hwnd, msg, wp, lp));
}

void post_first(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    q.posted.push_front(make(hwnd, msg, wp, lp));
}

void remove_window_messages(HWND hwnd) {
    q.posted.remove_if([hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

void remove_timer_messages(HWND hwnd, UINT id) {
    q.posted.remove_if([hwnd, id](const MSG& m) {
        return m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id;
    });
}

// Tells the display what changed in the windows' own pixels and on the screen since it was
// last told.
void present_if_dirty() {
    if (!display::active()) return;
    const display::Driver& d = display::current();
    for (auto& [window, pixels] : gdi::all_window_pixels()) {
        if (pixels.dirty().empty()) continue;
        d.window_pixels_changed(window, pixels.dirty());
        pixels.take_dirty();
    }
    gdi::Framebuffer& fb = gdi::screen();
    if (fb.dirty().empty()) return;
    const display::ScreenPixels screen{fb.data(), fb.width(), fb.height(), fb.shared_memory_id(),
                                       fb.shared_memory_fd()};
    d.frame_changed(screen, fb.dirty());
    fb.take_dirty();
}

bool next_message(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait) {
    for (;;) {
        if (wait && display::active() && display_starved(filter, min, max)) give_display_its_turn();
        if (take_available(out, filter, min, max, remove)) return true;
        if (!display::active()) return false;
        const display::Driver& d = display::current();
        display::Event ev;
        if (!wait) {
            const bool polled = d.poll_event(&ev);
            q.display_turn_ms = display::now_ms();
            if (!polled) return false;
            deliver_input(ev);
            continue;
        }
        present_if_dirty();
        if (d.wait_event(next_timer_due(filter, min, max), &ev)) deliver_input(ev);
        q.display_turn_ms = display::now_ms();
    }
}

LRESULT dispatch(const MSG& m) {
    if (m.message == WM_TIMER) {
        if (TIMERPROC proc = timer_proc(m.hwnd, m.wParam)) {
            trace::ModuleScope module_code;
            proc(m.hwnd, WM_TIMER, m.wParam, m.time);
            return 0;
        }
    }
    Window* w = find(m.hwnd);
    if (!w) return 0;
    int saved = q.send_depth;
    q.send_depth = 0;
    LRESULT r = call_proc(w, m.message, m.wParam, m.lParam);
    q.send_depth = saved;
    return r;
}

void run_platform_loop(const std::function<LoopStep(const MSG&)>& take) {
    for (;;) {
        MSG m;
        next_message(&m, 0, 0, 0, true, true);
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        switch (take(m)) {
            case LoopStep::Used: break;
            case LoopStep::Pass: dispatch(m); break;
            case LoopStep::End: return;
        }
    }
}

std::string msg_text(const MSG& m) {
    return "{" + std::to_string(m.hwnd) + ", " + trace::message_name(m.message) + ", " +
           std::to_string(m.wParam) + ", " + std::to_string(m.lParam) + "}";
}

bool in_send_message() { return q.send_depth > 0; }

LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    ++q.send_depth;
    LRESULT r = call_proc(w, msg, wp, lp);
    --q.send_depth;
    return r;
}

void reset_queue() { q = Queue{}; }

}  // namespace tav::user

using namespace tav::user;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    tav::trace::Call t("SendMessage");
    t.num(hwnd).message(msg).num(wp).num(lp);
    return t.ret(send(hwnd, msg, wp, lp));
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    tav::trace::Call t("PostMessage");
    t.num(hwnd).message(msg).num(wp).num(lp);
    if (hwnd && !find(hwnd)) return t.ret<BOOL>(FALSE);
    post(hwnd, msg, wp, lp);
    return t.ret<BOOL>(TRUE);
}

void PostQuitMessage(int code) {
    tav::trace::Call t("PostQuitMessage");
    t.num(code);
    q.quit_pending = true;
    q.quit_code = code;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT min, UINT max) {
    tav::trace::Call t("GetMessage");
    MSG m{};
    next_message(&m, hwnd, min, max, true, true);
    if (msg) *msg = m;
    if (t.active()) t.raw(msg_text(m)).num(hwnd).message_filter(min).message_filter(max);
    return t.ret<BOOL>(m.message != WM_QUIT);
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT flags) {
    tav::trace::Call t("PeekMessage");
    MSG m{};
    bool got = next_message(&m, hwnd, min, max, (flags & PM_REMOVE) != 0, false);
    if (got && msg) *msg = m;
    if (t.active()) {
        t.raw(got ? msg_text(m) : "{}").num(hwnd).message_filter(min).message_filter(max);
        t.num(flags);
    }
    return t.ret<BOOL>(got ? TRUE : FALSE);
}

BOOL TranslateMessage(const MSG* msg) {
    tav::trace::Call t("TranslateMessage");
    if (t.active()) t.raw(msg ? msg_text(*msg) : "NULL");
    return t.ret<BOOL>(msg && translate_key(*msg));
}

LONG DispatchMessage(const MSG* msg) {
    tav::trace::Call t("DispatchMessage");
    if (t.active()) t.raw(msg ? msg_text(*msg) : "NULL");
    if (!msg) return t.ret<LONG>(0);
    return t.ret<LONG>(dispatch(*msg));
}

BOOL InSendMessage(void) {
    tav::trace::Call t("InSendMessage");
    return t.ret<BOOL>(in_send_message() ? TRUE : FALSE);
}
