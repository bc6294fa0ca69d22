#include "display/sdl/sdl_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace tav::display::sdl {
namespace {

// Reads everything that the desktop has sent, then takes the oldest event. (SDL_PollEvent
// would not do: it reads the desktop only once per round through SDL's queue, so what arrived
// during the round could wait unread in Xlib's buffer while poll() below sleeps.)
bool pump_and_take(SDL_Event* out) {
    SDL_PumpEvents();
    return SDL_PeepEvents(out, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

}  // namespace

void DesktopWait::learn(SDL_Window* window) {
    if (fd_ >= 0 || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        fd_ = ConnectionNumber(info.info.x11.display);
}

bool DesktopWait::take(SDL_Event* out) { return pump_and_take(out); }

bool DesktopWait::next(SDL_Event* out, int timeout_ms) {
    if (pump_and_take(out)) return true;
    if (fd_ < 0) return SDL_WaitEventTimeout(out, timeout_ms) == 1;
    pollfd ready{fd_, POLLIN, 0};
    poll(&ready, 1, timeout_ms);
    return pump_and_take(out);
}

}  // namespace tav::display::sdl
