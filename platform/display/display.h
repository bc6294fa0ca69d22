// The table of display functions that every backend fills in. The platform asks the display for
// the screen's size, the clock, the next input event and the presentation of the framebuffer;
// the display never sees the module, and the platform never sees how a backend does its work.
#pragma once

#include <cstdint>
#include <string>

#include "base/geometry.h"

namespace tav::display {

enum class EventKind : uint8_t {
    KeyDown,
    KeyUp,
    MouseMove,
    ButtonDown,
    ButtonUp,
    FocusLost,  // another program took the activation
    FocusBack,  // it gave the activation back
    Quit,       // the display went away or the user asked the process to end
    CloseWindow,  // the desktop's close control of one top-level window (`window`)
};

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
    uint16_t window = 0;    // the top-level window concerned, for CloseWindow (and, when the
                            // backend knows it, the window that had the pointer or the keys)
    int status = 0;         // for Quit: the exit status that the run ends with (128 + the
                            // signal when a signal asked for the end)
};

// A top-level window of the module as a backend with desktop windows sees it.
struct WindowInfo {
    uint16_t id = 0;          // the window's handle
    Rect rect;                // on the module's screen, frame included
    const char* title = "";   // the caption
    uint16_t owner = 0;       // the window it is owned by, 0 for none
    bool covers_screen = false;  // a borderless popup as large as the screen: the saver
    bool system_modal = false;   // above everything, taking all input while it is up
};

struct Options {
    int width = 640;           // headless: the screen's size
    int height = 480;
    std::string script_path;   // headless: the input script; "-" for standard input
    std::string script_text;   // headless: the script itself (tests), used when no path is given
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
    // Shows the framebuffer (0x00RRGGBB pixels, `width` per row); `dirty` bounds what changed.
    void (*present)(const uint32_t* pixels, int width, int height, const Rect& dirty);
    // Shows or hides the pointer over the module's windows.
    void (*show_cursor)(bool visible);

    // Optional, for backends that give each top-level window a desktop window of its own; the
    // headless display leaves them null. Called when a window is shown, hidden or destroyed,
    // moved, sized or retitled, and when it becomes the active window.
    void (*window_shown)(const WindowInfo& info);
    void (*window_hidden)(uint16_t id);
    void (*window_changed)(const WindowInfo& info);
    void (*window_activated)(uint16_t id);
};

// Looks a backend up by name ("headless", "sdl"); nullptr when there is none of that name.
const Driver* find(const std::string& name);
// The real screen when one is available, the headless display otherwise.
const Driver* pick_default();

// The display that the platform runs on; set once by the start-up code.
void use(const Driver* driver);
const Driver& current();
bool active();

}  // namespace tav::display
