// Drawing into a window that another program made: the window that a screen saver daemon makes
// for a display mode, or a settings program's preview pane. The SDL display then makes no
// window of its own: the module's screen is that window, of its size, and the screen-covering
// saver window is shown in it. Nothing is mapped, raised, focused or grabbed, and no input is
// taken (the daemon holds the keyboard and the pointer, and does all unblanking and locking).
//
// SDL selects no events on a window that it did not make, so the window's structure changes and
// exposures are added to this connection's event mask on it (masks that any number of clients
// may select; none that only one client may hold). A new size is reported once it has settled,
// as EventKind::ScreenSized; the window's destruction ends the run with status 0.
//
// The daemon stops a display mode with SIGTERM and destroys the window right after, so SIGTERM
// and SIGINT take their default action: the process ends at once, making no X request after the
// signal. An Xlib error handler of our own replaces SDL's, which makes X requests from inside
// the handler and can deadlock there when the window vanishes under a request; ours only notes
// that the window is gone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "display/display.h"
#include "display/sdl/sdl_event_ring.h"

namespace tav::display::sdl {

class ForeignWindow {
public:
    // A new size is reported once no further change came for this long.
    static constexpr uint64_t kSettleUs = 150000;

    // Takes the X window `xid` (0: the default screen's root window) after SDL_Init. On failure
    // fills `error` with one line; nothing is then adopted.
    bool adopt(uint64_t xid, int* width, int* height, std::string* error);
    bool adopted() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }

    // Notes what an SDL event says about the window: a new size, or its destruction.
    void note(const SDL_Event& event, uint64_t now);
    // Adds the display event that has fallen due by `now` to `ready`.
    void check(uint64_t now, EventRing& ready);
    // When check() next wants to look; UINT64_MAX for never.
    uint64_t check_due() const;

private:
    SDL_Window* window_ = nullptr;
    uint64_t xid_ = 0;
    int width_ = 0;  // the size that the module's screen has
    int height_ = 0;
    int new_width_ = 0;  // the size that the window has now
    int new_height_ = 0;
    uint64_t sized_at_ = UINT64_MAX;  // when the last change of size came
    bool ended_ = false;
};

}  // namespace tav::display::sdl
