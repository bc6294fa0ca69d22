#include "display/web/web_driver.h"

#include <emscripten/emscripten.h>

#include "display/web/web_input.h"

// The page's side of the display, in web_library.js.
extern "C" {
bool tavelo_web_in_page();
void tavelo_web_open(int* width, int* height);
void tavelo_web_close();
void tavelo_web_wait(double timeout_ms);
void tavelo_web_present(const uint32_t* pixels, int width, int height, int left, int top, int right,
                        int bottom);
void tavelo_web_show_cursor(bool visible);
void tavelo_web_cursor_shape(int shape);
bool tavelo_web_pointer(int* x, int* y);
void tavelo_web_window_shown(int left, int top, int right, int bottom);
void tavelo_web_text_entry(bool wanted);
}

namespace tav::display::web {
namespace {

struct State {
    bool open = false;
    bool first_shown = false;
    // Something happened since the page last learnt whether an edit control has the keyboard.
    bool keyboard_unknown = true;
};

State& state() {
    static State s;
    return s;
}

bool available() { return tavelo_web_in_page(); }

bool open(const Options& /*options*/, int* width, int* height, std::string* error) {
    if (!tavelo_web_in_page()) {
        *error = "the web display runs only in a page";
        return false;
    }
    reset_input();
    tavelo_web_open(width, height);
    state() = State{};
    state().open = true;
    return true;
}

void close() {
    if (!state().open) return;
    tavelo_web_close();
    reset_input();
    state() = State{};
}

// performance.now() counts milliseconds since the page began, with a fraction.
uint64_t now_ms() { return static_cast<uint64_t>(emscripten_get_now()); }

// True when a visible, enabled edit control of a window has the keyboard's focus.
bool edit_has_keyboard() {
    const auto describe = user_queries().describe_windows;
    if (!describe) return false;
    for (const WindowInfo& window : describe()) {
        for (const ControlInfo& control : window.controls) {
            if (control.focus && control.cls == "edit" && control.visible && control.enabled)
                return true;
        }
    }
    return false;
}

// The page gives its focus to a text field of its own while an edit control has the keyboard,
// so that a phone shows its on-screen keyboard. The focus moves only on input or with a
// change on the screen, so the module is asked again only after one of those.
void tell_page_about_keyboard() {
    State& s = state();
    if (!s.keyboard_unknown) return;
    s.keyboard_unknown = false;
    tavelo_web_text_entry(edit_has_keyboard());
}

bool wait_event(uint64_t deadline, Event* out) {
    for (;;) {
        if (take_event(out)) {
            state().keyboard_unknown = true;
            return true;
        }
        tell_page_about_keyboard();
        const uint64_t now = now_ms();
        if (now >= deadline) return false;
        // The page's events and timers run meanwhile; an event ends the wait early.
        const double timeout = deadline == UINT64_MAX ? -1.0 : static_cast<double>(deadline - now);
        tavelo_web_wait(timeout);
    }
}

bool poll_event(Event* out) {
    if (!take_event(out)) return false;
    state().keyboard_unknown = true;
    return true;
}

void frame_changed(const ScreenPixels& screen, const DirtyArea& dirty) {
    state().keyboard_unknown = true;
    const Rect d = dirty.bounds();
    tavelo_web_present(screen.data, screen.width, screen.height, d.left, d.top, d.right, d.bottom);
}

void show_cursor(bool visible) { tavelo_web_show_cursor(visible); }

void cursor_shape_changed(CursorShape shape) { tavelo_web_cursor_shape(static_cast<int>(shape)); }

// The page lays a scaled screen out around the windows shown. The platform starts with its
// cursor in the middle of the screen; when the page knows where the pointer is, the cursor
// takes that place instead as the first window appears, once the canvas lies where it will,
// so that the saver measures movements from where the pointer really is.
void window_shown(const WindowInfo& info) {
    tavelo_web_window_shown(info.rect.left, info.rect.top, info.rect.right, info.rect.bottom);
    State& s = state();
    if (s.first_shown) return;
    s.first_shown = true;
    int x = 0;
    int y = 0;
    const auto place = user_queries().set_cursor_position;
    if (place && tavelo_web_pointer(&x, &y)) place(x, y);
}

}  // namespace

const Driver driver = {
    .name = "web",
    .available = available,
    .open = open,
    .close = close,
    .now_ms = now_ms,
    .wait_event = wait_event,
    .poll_event = poll_event,
    .frame_changed = frame_changed,
    .show_cursor = show_cursor,
    .window_shown = window_shown,
    .cursor_shape_changed = cursor_shape_changed,
};

}  // namespace tav::display::web
