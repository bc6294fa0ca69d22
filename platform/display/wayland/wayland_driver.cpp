#include "display/wayland/wayland_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

#include "display/event_queue.h"
#include "display/quit_signals.h"
#include "display/quit_watchdog.h"
#include "display/wayland/wayland_globals.h"
#include "display/wayland/wayland_input.h"
#include "display/wayland/wayland_outputs.h"
#include "display/wayland/wayland_screens.h"
#include "display/wayland/wayland_windows.h"
#include "gdi/pixel_memory.h"

namespace tav::display::wayland {
namespace {

struct State {
    bool open = false;
    Globals g;
    std::unique_ptr<SaverScreens> screens;
    std::unique_ptr<SeatInput> input;
    std::unique_ptr<DesktopWindows> windows;
    EventQueue ready;
    bool ended = false;  // a Quit was queued
    uint16_t saver = 0;  // the module's window that the screens show
};

State& state() {
    static State s;
    return s;
}

// The quit signals reach the loop through a pipe that its wait watches.
int g_signal_pipe[2] = {-1, -1};
struct sigaction g_previous[2];
bool g_taken[2] = {false, false};

void on_signal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    const int saved = errno;
    quit_signal_came(number);
    if (write(g_signal_pipe[1], &byte, 1) < 0) {}
    errno = saved;
}

void watch_signals() {
    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    start_quit_watchdog();
    for (int i = 0; i < 2; ++i)
        g_taken[i] = take_quit_signal(kQuitSignals[i], on_signal, &g_previous[i]);
}

void unwatch_signals() {
    if (g_signal_pipe[0] < 0) return;
    for (int i = 0; i < 2; ++i)
        if (std::exchange(g_taken[i], false)) sigaction(kQuitSignals[i], &g_previous[i], nullptr);
    close(g_signal_pipe[0]);
    close(g_signal_pipe[1]);
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
}

void quit(int status) {
    State& s = state();
    if (s.ended) return;
    s.ended = true;
    Event e;
    e.kind = EventKind::Quit;
    e.status = status;
    s.ready.push(e);
}

uint64_t now_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// The default display where the compositor offers all that the module's windows need.
bool available() { return offers_everything(); }

bool open(const Options& options, int* width, int* height, std::string* error) {
    if (options.given_window) {
        *error = "the Wayland display draws into no window of another program; use --display=sdl";
        return false;
    }
    State& s = state();
    s = State{};
    if (!connect(&s.g, error)) return false;
    s.screens = std::make_unique<SaverScreens>(&s.g);
    s.input = std::make_unique<SeatInput>(&s.g, s.screens.get(), &s.ready);
    s.windows = std::make_unique<DesktopWindows>(&s.g, &s.ready);
    s.input->set_windows(s.windows.get());
    wl_display_roundtrip(s.g.display);  // the seat's capabilities and keymap
    watch_signals();
    // The framebuffer is made in a shared file, which the compositor maps without a copy.
    gdi::share_pixel_memory(gdi::PixelSharing::File);
    s.open = true;
    // The module's screen is the first output's in logical pixels, those of the pointer's
    // positions and of every other window on the desktop.
    *width = logical_width(s.g.outputs[0]);
    *height = logical_height(s.g.outputs[0]);
    return true;
}

void sync_done(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener kSync = {.done = sync_done};

// A round trip that gives up after `timeout_ms`: the compositor may be stopped or stuck, and
// the end must not wait for it. True when it answered in time.
bool roundtrip_within(wl_display* d, int timeout_ms) {
    bool answered = false;
    wl_callback* sync = wl_display_sync(d);
    if (!sync) return false;
    wl_callback_add_listener(sync, &kSync, &answered);
    const uint64_t deadline = now_us() + static_cast<uint64_t>(timeout_ms) * 1000u;
    while (!answered) {
        const uint64_t now = now_us();
        if (now >= deadline || wl_display_dispatch_pending(d) < 0) break;
        if (answered) break;
        const bool unsent = wl_display_flush(d) < 0;
        if (unsent && errno != EAGAIN) break;
        if (wl_display_prepare_read(d) != 0) continue;
        pollfd fd = {wl_display_get_fd(d), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0};
        const int wait_ms = static_cast<int>((deadline - now + 999u) / 1000u);
        if (poll(&fd, 1, wait_ms) > 0 && (fd.revents & POLLIN)) {
            if (wl_display_read_events(d) < 0) break;
        } else {
            wl_display_cancel_read(d);
        }
    }
    wl_callback_destroy(sync);
    return answered;
}

// How long the end waits for the compositor to take the last requests (the surfaces gone).
constexpr int kCloseWaitMs = 300;

void close() {
    State& s = state();
    if (!s.open) return;
    s.screens->hide();
    s.input->set_windows(nullptr);
    s.windows.reset();
    s.input.reset();
    s.screens.reset();
    roundtrip_within(s.g.display, kCloseWaitMs);
    disconnect(&s.g);
    unwatch_signals();
    gdi::share_pixel_memory(gdi::PixelSharing::None);
    s = State{};
}

uint64_t now_ms() { return now_us() / 1000u; }

void connection_broke(wl_display* d) {
    std::fprintf(stderr, "tavelo: %s\n", connection_error(d).c_str());
    quit(1);
}

// Reads what the compositor sent and the quit signals, waiting at most `timeout_ms` (-1: for
// ever) for either.
void pump(int timeout_ms) {
    State& s = state();
    wl_display* d = s.g.display;
    while (wl_display_prepare_read(d) != 0) wl_display_dispatch_pending(d);
    if (wl_display_flush(d) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(d);
        connection_broke(d);
        return;
    }
    pollfd fds[2] = {{wl_display_get_fd(d), POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
    const int n = poll(fds, g_signal_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (n > 0 && (fds[0].revents & POLLIN)) {
        wl_display_read_events(d);
    } else {
        wl_display_cancel_read(d);
    }
    if (n > 0 && (fds[1].revents & POLLIN)) {
        unsigned char number = 0;
        if (read(g_signal_pipe[0], &number, 1) == 1) quit(128 + number);
    }
    if (wl_display_dispatch_pending(d) < 0 || (fds[0].revents & (POLLHUP | POLLERR)))
        connection_broke(d);
    s.input->follow_seats();
    s.input->settle_focus(now_us());
    s.input->repeat_keys(now_ms());
}

void present() {
    const uint64_t now = now_us();
    state().screens->present(now);
    state().windows->present(now);
}

int timeout_for(uint64_t deadline_ms) {
    if (deadline_ms == UINT64_MAX) return -1;
    const uint64_t now = now_ms();
    return deadline_ms <= now ? 0
                              : static_cast<int>(std::min<uint64_t>(deadline_ms - now, 0x7FFFFFFF));
}

bool wait_event(uint64_t deadline, Event* out) {
    State& s = state();
    for (;;) {
        if (s.ready.pop(out)) return true;
        present();
        if (now_ms() >= deadline) {
            pump(0);
            return s.ready.pop(out);
        }
        // A loss of the keyboard is looked at again once it has had time to settle, and a held
        // key repeats on time.
        const uint64_t due = s.input->focus_check_due();
        const uint64_t focus_due = due == FocusTracker::kNone ? UINT64_MAX : due / 1000u + 1;
        pump(timeout_for(std::min({deadline, focus_due, s.input->repeat_due_ms()})));
    }
}

bool poll_event(Event* out) {
    State& s = state();
    if (s.ready.pop(out)) return true;
    present();
    pump(0);
    return s.ready.pop(out);
}

void frame_changed(const ScreenPixels& screen, const DirtyArea& dirty) {
    state().screens->changed(screen.data, screen.width, screen.height, screen.shared_fd, dirty);
}

void show_cursor(bool visible) { state().input->show_pointer(visible); }

void cursor_shape_changed(CursorShape shape) { state().input->set_pointer_shape(shape); }

// The saver covers the outputs; a window shown over it (the password prompt, its message
// boxes) is drawn in the module's screen that the saver's surfaces show, as nothing of the
// desktop's may stand above them. Every other window is a desktop window of its own.
void window_shown(const WindowInfo& info) {
    State& s = state();
    if (info.covers_screen) {
        s.saver = info.id;
        s.screens->show();
        return;
    }
    if (s.screens->shown()) return;
    if (!s.g.wm_base) {
        std::fputs(
            "tavelo: this Wayland compositor offers no desktop windows (xdg-shell) for "
            "the setup dialog; run it with --display=sdl (through XWayland)\n",
            stderr);
        quit(2);
        return;
    }
    s.windows->show(info);
}

void window_hidden(uint16_t id) {
    State& s = state();
    if (id == s.saver && s.screens->shown()) s.screens->hide();
    else s.windows->hide(id);
}

void window_changed(const WindowInfo& info) {
    if (!info.covers_screen) state().windows->change(info);
}

void window_activated(uint16_t id) { state().windows->activate(id); }

void window_pixels_changed(uint16_t id, const DirtyArea& dirty) {
    state().windows->pixels_changed(id, dirty);
}

}  // namespace

const Driver driver = {
    .name = "wayland",
    .available = available,
    .open = open,
    .close = close,
    .now_ms = now_ms,
    .wait_event = wait_event,
    .poll_event = poll_event,
    .frame_changed = frame_changed,
    .show_cursor = show_cursor,
    .window_shown = window_shown,
    .window_hidden = window_hidden,
    .window_changed = window_changed,
    .window_activated = window_activated,
    .window_pixels_changed = window_pixels_changed,
    .cursor_shape_changed = cursor_shape_changed,
};

}  // namespace tav::display::wayland
