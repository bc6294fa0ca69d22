#include "display/sdl/sdl_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "display/sdl/sdl_clock.h"
#include "display/sdl/sdl_foreign_window.h"
#include "display/sdl/sdl_input.h"
#include "display/sdl/sdl_present.h"
#include "display/sdl/sdl_schedule.h"
#include "display/sdl/sdl_server_watch.h"
#include "display/sdl/sdl_signals.h"
#include "display/sdl/sdl_wayland_check.h"
#include "display/sdl/sdl_wait.h"
#include "display/sdl/sdl_window_manager.h"
#include "display/sdl/sdl_windows.h"
#include "gdi/framebuffer.h"
#include "gdi/window_pixels.h"

namespace tav::display::sdl {
namespace {

struct State {
    bool open = false;
    Point origin;
    int width = 0;
    int height = 0;
    DesktopWindows windows;
    DesktopWait wait;
    PresentSchedule schedule;
    InputState input;
    ForeignWindow given;  // a window of another program that we draw into, if any
    // The screen's pixels as last handed over, and what changed in them since the last upload.
    ScreenPixels screen;
    DirtyArea dirty;
    bool pointer_placed = false;
    // Through XWayland: when the pointer's place is asked of the server once the first window
    // has settled (PresentSchedule::kNone: never).
    uint64_t settled_check_us = PresentSchedule::kNone;
};

State& state() {
    static State s;
    return s;
}

void set_hints() {
    // Closing a dialog's desktop window is Cancel, not the end of the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The saver stays on the screen when it loses the focus; it decides itself what that means.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A click that activates a window also reaches it, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Window surfaces are plain shared memory that the X server copies from. An accelerated
    // one would need a GL window, which SDL makes by replacing the window at its first present
    // (it vanishes for a moment and loses the keys that come meanwhile).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The desktop's own screen blanking and power saving go on as the user set them.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

bool has_display_variable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// SDL falls back to drawing into memory when neither an X server nor a Wayland compositor
// answers (a stale DISPLAY, a compositor that went away): the saver would run unseen. That is
// an error here; the headless display is there for runs without a screen.
bool reached_a_desktop(std::string* error) {
    const char* video = SDL_GetCurrentVideoDriver();
    const std::string driver = video ? video : "";
    if (driver == "x11" || driver == "wayland") return true;
    const auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(name) + "=" + (v ? v : "(unset)");
    };
    *error = "cannot open the screen: no X server or Wayland compositor answers (" +
             value("DISPLAY") + ", " + value("WAYLAND_DISPLAY") + ")";
    return false;
}

// SDL on a Wayland compositor that lacks what it needs would crash in its start: such a
// compositor is refused before SDL is started.
bool wayland_fit_for_sdl(std::string* error) {
    if (!sdl_would_take_wayland()) return true;
    const std::string lacks = wayland_lacks_for_sdl();
    if (lacks.empty()) return true;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    *error = "the Wayland compositor at WAYLAND_DISPLAY=" + std::string(name ? name : "(unset)") +
             " lacks " + lacks + ", which the SDL display needs there";
    return false;
}

bool available() {
    if (!has_display_variable()) return false;
    std::string unfit;
    if (!wayland_fit_for_sdl(&unfit)) return false;
    set_hints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

void cursor_shape_changed(CursorShape shape);

bool open(const Options& options, int* width, int* height, std::string* error) {
    set_hints();
    if (options.given_window) {
        // Only X lets a program draw into another program's window.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // The daemon's SIGTERM must end the process at once from its first instruction to its
        // last (sdl_foreign_window.h); SDL would otherwise catch it from SDL_Init on and turn
        // it into a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    if (!options.given_window && !wayland_fit_for_sdl(error)) return false;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open the screen: ") + SDL_GetError();
        return false;
    }
    if (!reached_a_desktop(error)) {
        SDL_Quit();
        return false;
    }
    SDL_DisplayMode mode;
    SDL_Rect bounds;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0) {
        *error = std::string("cannot read the screen's size: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    // SDL's poll rounds are not used (see DesktopWait); their end markers would only get in
    // the way of looking at the next event.
    SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);
    ignore_broken_pipes();
    State& s = state();
    s = State{};
    s.open = true;
    s.origin = {bounds.x, bounds.y};
    s.width = mode.w;
    s.height = mode.h;
    s.windows.set_screen(s.origin, s.width, s.height);
    s.schedule = PresentSchedule(PresentSchedule::period_for_rate(mode.refresh_rate));
    s.input.windows = &s.windows;
    s.input.schedule = &s.schedule;
    if (options.given_window) {
        if (!s.given.adopt(*options.given_window, &s.width, &s.height, error)) {
            SDL_Quit();
            restore_broken_pipes();
            s = State{};
            return false;
        }
        s.origin = {0, 0};
        s.windows.set_screen(s.origin, s.width, s.height);
        s.windows.use_given_window(s.given.window());
        s.input.given = &s.given;
    } else {
        watch_signals();
    }
    // On X the framebuffer is made in shared memory, which the server can read without a copy.
    const char* video = SDL_GetCurrentVideoDriver();
    const bool on_x = video && std::string(video) == "x11";
    gdi::share_pixel_memory(on_x ? gdi::PixelSharing::SystemV : gdi::PixelSharing::None);
    // X's own pointer events tell where our windows stand as the pointer moves in them.
    if (on_x) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_Point believed{};
    const bool xwayland = on_x && !options.given_window && x_server_is_xwayland(&believed);
    s.windows.set_xwayland(xwayland);
    if (!options.given_window && (!on_x || xwayland)) {
        s.input.positions_to_find = 1;
        s.input.settles = on_x;
        s.input.stale_known = on_x;
        s.input.stale = {believed.x - s.origin.x, believed.y - s.origin.y};
    }
    // SDL's own default cursor on X is the root window's (a cross on a bare screen); our
    // windows show the system's arrow from the start.
    cursor_shape_changed(CursorShape::Arrow);
    *width = s.width;
    *height = s.height;
    return true;
}

void close() {
    State& s = state();
    if (!s.open) return;
    shared_present_close();
    gdi::share_pixel_memory(gdi::PixelSharing::None);
    if (s.given.adopted()) {
        // Nothing of ours is on the screen to give back, and the window may be gone already:
        // SDL's connection is left as it is (no request goes through it), and it ends with the
        // process. The shared-memory connection above has an error handler of its own.
        s = State{};
        return;
    }
    s.windows.destroy_all();
    SDL_ShowCursor(SDL_ENABLE);
    unwatch_signals();
    SDL_Quit();
    restore_broken_pipes();
    s = State{};
}

uint64_t now_ms() { return now_us() / 1000u; }

uint64_t to_us(uint64_t ms) { return ms >= UINT64_MAX / 1000u ? UINT64_MAX : ms * 1000u; }

// A present holds the thread while the desktop takes the pixels, a few milliseconds for a whole
// screen. One that falls due just before a timer would make the tick late, so it lets the tick
// go first and follows right after it, unless it is a whole refresh period late already.
constexpr uint64_t kPresentRoomUs = 3000;

// The moment at which the next present may go, given the platform's next deadline.
uint64_t present_moment(uint64_t deadline_us) {
    const PresentSchedule& schedule = state().schedule;
    const uint64_t due = schedule.due();
    if (due == PresentSchedule::kNone || deadline_us == UINT64_MAX) return due;
    if (due + kPresentRoomUs <= deadline_us) return due;
    return std::max(due, std::min(deadline_us + 1, due + schedule.period()));
}

// Sends what changed to every window, once the refresh period allows it.
void present_when_due(uint64_t now, uint64_t deadline_us) {
    State& s = state();
    if (!s.schedule.is_due(now) || now < present_moment(deadline_us)) return;
    if (shared_present_busy()) {
        // The server has not taken the last frame yet: this one waits for the next period.
        s.schedule.done(now);
        s.schedule.request(now);
        return;
    }
    const SharedFrame frame{s.screen.data, s.screen.width, s.screen.height, s.screen.shared_id};
    for (DesktopWindow& w : s.windows.all()) {
        if (const gdi::Framebuffer* own = gdi::window_pixels(w.id)) {
            const SharedFrame own_frame{own->data(), own->width(), own->height(), -1};
            upload(w, own_frame, own->bounds(), w.own_dirty);
            w.own_dirty.clear();
        } else {
            upload(w, frame, w.rect, s.dirty);
        }
    }
    s.dirty.clear();
    s.schedule.done(now);
}

// The work that falls due with time rather than with an event.
// While our first window settles, XWayland may report the pointer at its stale place once more
// after the real one, in the coordinates of a window that the desktop has moved since (as the
// saver's window goes full-screen). Once it has settled, XWayland has been told where the
// pointer stands, so its answer is the place found, if it differs from the last report.
void check_settled_pointer(uint64_t now) {
    State& s = state();
    if (now < s.settled_check_us) return;
    s.settled_check_us = PresentSchedule::kNone;
    const UserQueries& user = user_queries();
    if (s.input.positions_to_find > 0 || !user.cursor_position) return;
    const Point at = s.windows.pointer_on_screen();
    const Point cursor = user.cursor_position();
    if (at.x == cursor.x && at.y == cursor.y) return;
    Event found;
    found.kind = EventKind::PointerFound;
    found.x = at.x;
    found.y = at.y;
    s.input.ready.push(found);
}

void service(uint64_t now, uint64_t deadline_us) {
    check_settled_pointer(now);
    present_when_due(now, deadline_us);
    check_focus(now, state().input);
    if (state().given.adopted()) state().given.check(now, state().input.ready);
}

uint64_t wake_time(uint64_t deadline_us) {
    return std::min({deadline_us, present_moment(deadline_us), state().input.focus.check_due(),
                     state().given.check_due(), state().settled_check_us});
}

bool wait_event(uint64_t deadline, Event* out) {
    State& s = state();
    const uint64_t deadline_us = to_us(deadline);
    for (;;) {
        if (s.input.ready.pop(out)) return true;
        const uint64_t now = now_us();
        service(now, deadline_us);
        if (s.input.ready.pop(out)) return true;
        if (now >= deadline_us) return false;
        SDL_Event event;
        if (s.wait.next(&event, wait_timeout_ms(now, wake_time(deadline_us))))
            translate(event, now_us(), s.input);
    }
}

bool poll_event(Event* out) {
    State& s = state();
    if (s.input.ready.pop(out)) return true;
    const uint64_t now = now_us();
    service(now, UINT64_MAX);
    SDL_Event event;
    while (s.input.ready.empty() && s.wait.take(&event)) translate(event, now, s.input);
    return s.input.ready.pop(out);
}

void frame_changed(const ScreenPixels& screen, const DirtyArea& dirty) {
    State& s = state();
    s.screen = screen;
    const int width = screen.width;
    const int height = screen.height;
    // Sized once for the screen; a new size is all new.
    if (s.dirty.width() != width || s.dirty.height() != height) s.dirty.resize(width, height);
    s.dirty.unite(dirty);
    s.schedule.request(now_us());
}

void window_pixels_changed(uint16_t id, const DirtyArea& dirty) {
    State& s = state();
    DesktopWindow* w = s.windows.find(id);
    if (!w) return;
    // Sized with the window's pixels; a new size is all new.
    if (w->own_dirty.width() != dirty.width() || w->own_dirty.height() != dirty.height())
        w->own_dirty.resize(dirty.width(), dirty.height());
    w->own_dirty.unite(dirty);
    s.schedule.request(now_us());
}

void show_cursor(bool visible) {
    // The pointer over another program's window is that program's.
    if (state().given.adopted()) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The system's cursors are made once, when first asked for, and live as long as the run.
void cursor_shape_changed(CursorShape shape) {
    if (state().given.adopted()) return;
    static SDL_Cursor* cursors[3] = {};
    SDL_Cursor*& cursor = cursors[static_cast<size_t>(shape) % 3];
    if (!cursor) {
        cursor = SDL_CreateSystemCursor(shape == CursorShape::Move    ? SDL_SYSTEM_CURSOR_SIZEALL
                                        : shape == CursorShape::IBeam ? SDL_SYSTEM_CURSOR_IBEAM
                                                                      : SDL_SYSTEM_CURSOR_ARROW);
    }
    if (cursor) SDL_SetCursor(cursor);
}

void move_pointer(int x, int y) {
    if (state().given.adopted()) return;
    SDL_WarpMouseGlobal(state().origin.x + x, state().origin.y + y);
}

// The platform starts with its cursor in the middle of the screen; the first window that
// appears takes the real pointer's place instead, so that the saver measures movements from
// where the pointer really is. Only X proper tells where the pointer is outside our windows
// (Wayland keeps that from programs, and XWayland knows no more than it), so elsewhere the
// platform's guess stays until the pointer is found over one of our windows.
void place_pointer() {
    State& s = state();
    if (s.pointer_placed) return;
    s.pointer_placed = true;
    // XWayland is handed the pointer within moments of our first window's appearance.
    constexpr uint64_t kXWaylandSettlingUs = 300000;
    s.input.settled_us = now_us() + kXWaylandSettlingUs;
    if (s.input.settles) s.settled_check_us = s.input.settled_us;
    if (s.input.positions_to_find > 0) return;
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::string(video) != "x11") return;
    // On another monitor the place lies beyond the module's screen, where it really is.
    const Point at = s.windows.pointer_on_screen();
    const UserQueries& user = user_queries();
    if (user.set_cursor_position) user.set_cursor_position(at.x, at.y);
}

void window_shown(const WindowInfo& info) {
    State& s = state();
    place_pointer();
    if (!s.windows.show(info)) return;
    if (const DesktopWindow* shown = s.windows.find(info.id)) s.wait.learn(shown->window);
    s.schedule.request(now_us());
}

void window_hidden(uint16_t id) { state().windows.hide(id); }

void window_changed(const WindowInfo& info) {
    state().windows.change(info);
    state().schedule.request(now_us());
}

void window_activated(uint16_t id) { state().windows.activate(id); }

// The bell goes through any of our windows' connections; with none on the screen (or in
// another program's window, where the daemon decides what sounds) there is nothing to ring.
void beep(unsigned /*sound*/) {
    State& s = state();
    if (s.given.adopted()) return;
    for (const DesktopWindow& w : s.windows.all()) {
        if (w.window) {
            ring_bell(w.window);
            return;
        }
    }
}

}  // namespace

const Driver driver = {
    .name = "sdl",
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
    .beep = beep,
    .cursor_shape_changed = cursor_shape_changed,
    .move_pointer = move_pointer,
    .wait_for_server_end = wait_for_server_end,
};

}  // namespace tav::display::sdl

// In builds with the address sanitizer, its leak checker is told about the memory that a system
// library under SDL keeps until the process ends and never gives back: D-Bus, which SDL uses for
// input methods, holds on to its connection's buffers. Leaks of our own still count. (It lives
// here because the linker takes this file into every program that has the SDL display.)
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
