// The display in use, and what USER handed it to ask.
#include "display/display.h"

#include "base/runtime.h"

namespace tav::display {
namespace {

// What a display does where it has nothing to do: the stand-in while none is in use, and the
// default of every entry that a backend leaves null.
const Driver kNothing = {
    .name = "none",
    .available = [] { return false; },
    .open =
        [](const Options&, int*, int*, std::string* error) {
            // Callers that don't want the text may pass null; the size outputs stay untouched on
            // this failure.
            if (error) *error = "no display";
            return false;
        },
    .close = [] {},
    .now_ms = []() -> uint64_t { return 0; },
    .wait_event = [](uint64_t, Event*) { return false; },
    .poll_event = [](Event*) { return false; },
    .frame_changed = [](const ScreenPixels&, const DirtyArea&) {},
    .show_cursor = [](bool) {},
    .window_shown = [](const WindowInfo&) {},
    .window_hidden = [](uint16_t) {},
    .window_changed = [](const WindowInfo&) {},
    .window_activated = [](uint16_t) {},
    .window_pixels_changed = [](uint16_t, const DirtyArea&) {},
    .beep = [](unsigned) {},
    .cursor_shape_changed = [](CursorShape) {},
    .move_pointer = [](int, int) {},
    .wait_for_server_end = [] {},
};

// Both arguments must deduce the same pointer type, so a fallback whose signature differs from the
// entry's does not compile.
template <class Entry>
void fill(Entry* entry, Entry fallback) {
    if (!*entry) *entry = fallback;
}

// Works on a copy, so the backend's own table keeps its nulls. An entry added to Driver needs a
// default in kNothing and a line here, or callers that don't check would jump through null.
Driver filled(const Driver& given) {
    Driver d = given;
    if (!d.name) d.name = kNothing.name;
    fill(&d.available, kNothing.available);
    fill(&d.open, kNothing.open);
    fill(&d.close, kNothing.close);
    fill(&d.now_ms, kNothing.now_ms);
    fill(&d.wait_event, kNothing.wait_event);
    fill(&d.poll_event, kNothing.poll_event);
    fill(&d.frame_changed, kNothing.frame_changed);
    fill(&d.show_cursor, kNothing.show_cursor);
    fill(&d.window_shown, kNothing.window_shown);
    fill(&d.window_hidden, kNothing.window_hidden);
    fill(&d.window_changed, kNothing.window_changed);
    fill(&d.window_activated, kNothing.window_activated);
    fill(&d.window_pixels_changed, kNothing.window_pixels_changed);
    fill(&d.beep, kNothing.beep);
    fill(&d.cursor_shape_changed, kNothing.cursor_shape_changed);
    fill(&d.move_pointer, kNothing.move_pointer);
    fill(&d.wait_for_server_end, kNothing.wait_for_server_end);
    return d;
}

// Held by value: a reference from current() stays valid across use(), but then shows the new
// display's entries.
Driver g_current = kNothing;
bool g_active = false;
// Nothing fills these in, so whoever calls an entry must check it for null first.
UserQueries g_queries;

}  // namespace

// Only switches the tables; it calls neither open nor close of either display.
void use(const Driver* driver) {
    g_active = driver != nullptr;
    g_current = driver ? filled(*driver) : kNothing;
    runtime::set_display_clock(driver ? driver->now_ms : nullptr);
}

void set_user_queries(const UserQueries& queries) { g_queries = queries; }

const UserQueries& user_queries() { return g_queries; }

const Driver& current() { return g_current; }

// Needed because g_current always holds a usable table, even with no display.
bool active() { return g_active; }

uint64_t now_ms() { return g_current.now_ms(); }

}  // namespace tav::display
