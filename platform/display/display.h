// The table of display functions that every backend fills in. The platform asks the display for
// the screen's size, the clock, the next input event, and tells it when the framebuffer changed;
// the display never sees the module, and the platform never sees how a backend does its work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/dirty_area.h"
#include "base/geometry.h"
#include "display/window_info.h"

namespace tav::display {

enum class EventKind : uint8_t {
    KeyDown,
    KeyUp,
    MouseMove,
    ButtonDown,
    ButtonUp,
    FocusLost,     // another program took the activation
    FocusBack,     // it gave the activation back
    Quit,          // the display went away or the user asked the process to end
    CloseWindow,   // the desktop's close control of one top-level window (`window`)
    ScreenSized,   // the screen took a new size (`x` by `y`): a given window was resized
    WindowMoved,   // the desktop moved one top-level window (`window`): its top left corner is
                   // now at (`x`, `y`) on the module's screen
    PointerFound,  // the first position of the pointer that the display learns (`x`, `y`), on a
                   // desktop that tells it only once the pointer is over one of our windows:
                   // where the cursor has stood all along, not a movement
};

enum class CursorShape : uint8_t { Arrow, Move, IBeam };

enum Modifier : uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };
enum Button : uint8_t { kLeft = 0, kRight = 1, kMiddle = 2 };

struct Event {
    EventKind kind = EventKind::MouseMove;
    uint8_t vk = 0;         // Windows virtual-key code, for key events
    uint8_t ch = 0;         // the ANSI character that the key produces, 0 for none
    uint8_t modifiers = 0;  // Modifier bits held during a key or button event
    uint8_t button = 0;     // Button, for button events
    int x = 0;              // the cursor in screen pixels, for mouse events
    int y = 0;
    uint16_t window = 0;  // the top-level window concerned, for CloseWindow and WindowMoved
                          // (and, when the backend knows it, the window that had the pointer
                          // or the keys: USER gives a pointer event to the window named, where
                          // the desktop may stack windows otherwise than the module's screen)
    int status = 0;       // for Quit: the exit status that the run ends with (128 + the
                          // signal when a signal asked for the end)
};

// What a display may ask of USER: the one way up from the display, handed over by USER when it
// starts (as GDI is handed the windows' geometry), so that no backend includes USER's headers.
// A display run without USER (some tests) finds the entries null.
struct UserQueries {
    // The top-level windows, topmost first, each with its child controls (the headless dump).
    std::vector<WindowInfo> (*describe_windows)() = nullptr;
    // The centre of the control with this id in the active window, in screen pixels (scripts).
    bool (*control_center)(int id, Point* center) = nullptr;
    // The cursor in screen pixels, and moving it where the real pointer went.
    Point (*cursor_position)() = nullptr;
    void (*set_cursor_position)(int x, int y) = nullptr;
    // The part of a top-level window by which the desktop may move it now, in screen pixels:
    // its caption without the system-menu box. False when it may not be moved (it has no
    // caption, a modal dialog disabled it, or a menu, a drag or a system-modal window holds
    // the input).
    bool (*drag_area)(uint16_t window, Rect* area) = nullptr;
};

// The largest screen that any display gives the module, in either direction: a bigger window or
// screen shows the module's screen in its top-left corner, at this size, and the rest of it as
// it was. At 32 bits a pixel the framebuffer stays within 256 MB.
constexpr int kMaxScreenSide = 8192;

struct Options {
    int width = 640;  // headless: the screen's size
    int height = 480;
    std::string script_path;  // headless: the input script; "-" for standard input
    std::string script_text;  // headless: the script itself (tests), used when no path is given
    // sdl: draw the screen-covering window into this window of another program (0: the
    // screen's root window) instead of a window of our own, and take no input; see
    // sdl_foreign_window.h. The screen is that window's size.
    std::optional<uint64_t> given_window;
};

// The screen's pixels as GDI keeps them, handed to the display with each change: 0x00RRGGBB,
// `width` a row. They stay where they are until the display is told of the next change; the
// shared memory that holds them lets a display hand them to its server without a copy.
struct ScreenPixels {
    const uint32_t* data = nullptr;
    int width = 0;
    int height = 0;
    int shared_id = -1;  // the System V shared memory segment, or -1
    int shared_fd = -1;  // the shared file's descriptor, or -1
};

struct Driver {
    const char* name;
    // True when the backend can run on this machine; used only to pick the default display.
    bool (*available)();
    // Opens the display; reports the screen's size. On failure, fills `error` with one line.
    bool (*open)(const Options& options, int* width, int* height, std::string* error);
    void (*close)();
    // Milliseconds on the display's monotonic clock (virtual time on the headless display).
    uint64_t (*now_ms)();
    // Waits for the next input event until the clock reaches `deadline` (UINT64_MAX for none).
    // Returns true with an event, false when the deadline came first.
    bool (*wait_event)(uint64_t deadline, Event* out);
    // Takes an event that is already waiting, without waiting and without moving the clock.
    bool (*poll_event)(Event* out);
    // Tells the display that the screen's pixels changed within `dirty`. The display shows the
    // change when it suits it: SDL schedules an upload for the next frame; the headless display
    // has nothing to show, as snapshots read the framebuffer.
    void (*frame_changed)(const ScreenPixels& screen, const DirtyArea& dirty);
    // Shows or hides the pointer over the module's windows.
    void (*show_cursor)(bool visible);

    // Optional, for backends that give each top-level window a desktop window of its own; the
    // headless display leaves them null. Called when a window is shown, hidden or destroyed,
    // moved, sized or retitled, and when it becomes the active window.
    void (*window_shown)(const WindowInfo& info) = nullptr;
    void (*window_hidden)(uint16_t id) = nullptr;
    void (*window_changed)(const WindowInfo& info) = nullptr;
    void (*window_activated)(uint16_t id) = nullptr;
    // Optional, for the same backends: the top-level window's own pixels (gdi/window_pixels.h,
    // which the backend reads them from when it shows them) changed within `dirty`, in the
    // window's coordinates. The backend shows the change when it suits it, as for the screen.
    void (*window_pixels_changed)(uint16_t id, const DirtyArea& dirty) = nullptr;
    // Optional: sounds the desktop's bell for a MessageBeep of `sound` (0, or an MB_ICON
    // value); a display without one stays silent.
    void (*beep)(unsigned sound) = nullptr;
    // Optional: the cursor's shape, while it is shown, and moving the real pointer to a point
    // of the screen (a Move from the keyboard puts it on the window's caption).
    void (*cursor_shape_changed)(CursorShape shape) = nullptr;
    void (*move_pointer)(int x, int y) = nullptr;
    // Optional, without the display open: holds the thread until the display's server closes a
    // connection of its own, or returns at once when none can be made (the display mode's
    // start-up error waits so, to end with the server).
    void (*wait_for_server_end)() = nullptr;
};

// The backends built into the program are listed above this layer (display_table.h).

// The display that the platform runs on; set once by the start-up code, null to close it.
void use(const Driver* driver);

void set_user_queries(const UserQueries& queries);
const UserQueries& user_queries();

// The display in use, every entry filled in: an optional entry that the backend left null does
// nothing (or, for beep and the pointer's shape and place, what a display without them does),
// so that callers call entries without looking at them first. While no display is in use, a
// stand-in whose clock stands at 0, which has no events and shows nothing.
const Driver& current();
bool active();

// Milliseconds on the display's clock (its `now_ms`); 0 while no display is in use. The one
// clock for messages, timers and input.
uint64_t now_ms();

}  // namespace tav::display
