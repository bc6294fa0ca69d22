// Turning SDL's events into the display's: keys with the characters they type, the pointer in
// the module's screen pixels, buttons, the desktop's close control, the program's loss and
// return of the keyboard focus, the desktop's moves of our windows, and the end of the run.
// Events that only concern the display (a window exposed or resized) mark windows to be sent
// again and ask for a present.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "display/focus_tracker.h"
#include "display/sdl/sdl_event_ring.h"
#include "display/sdl/sdl_foreign_window.h"
#include "display/sdl/sdl_schedule.h"
#include "display/sdl/sdl_windows.h"

namespace tav::display::sdl {

struct InputState {
    DesktopWindows* windows = nullptr;
    PresentSchedule* schedule = nullptr;
    FocusTracker focus;
    EventRing ready;                 // display events made and not yet taken
    ForeignWindow* given = nullptr;  // the window of another program, when we draw into one:
                                     // then keys, the pointer and the focus are not taken
    // The first pointer positions that are where the pointer stands, not movements
    // (EventKind::PointerFound). Wayland tells where the pointer is only once it is over one of
    // our windows: its first position. XWayland first reports its own guess (the middle of its
    // screen, as a window of ours appears under it), and then, as the compositor hands it the
    // pointer over each of our windows in turn, the places that it is given: every position
    // until `settled_us` (microseconds, set as the first window shows). After the desktop
    // moved one of our screen-covering windows, XWayland's next position is found anew. On X
    // proper the place is known from the start.
    int positions_to_find = 0;
    bool settles = false;  // XWayland: positions are found until `settled_us`
    uint64_t settled_us = 0;
    // XWayland's belief before our first window showed, on the module's screen. Where the
    // compositor tells it nothing as our window appears (GNOME's shell), XWayland reports
    // that stale place as its first position: that one is no finding, and the first position
    // that differs from it is (a movement would otherwise be counted from a place where the
    // pointer never was).
    bool stale_known = false;
    Point stale;
};

// Handles one SDL event at `now` (microseconds), adding what it means to `state.ready`.
void translate(const SDL_Event& event, uint64_t now, InputState& state);

// Reports the loss of the keyboard focus once it has settled (see FocusTracker).
void check_focus(uint64_t now, InputState& state);

}  // namespace tav::display::sdl
