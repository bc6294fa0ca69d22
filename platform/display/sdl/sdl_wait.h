// Waiting for the desktop's next event. On X, the wait is a poll() of the X connection after
// SDL has read everything that it holds, not SDL's own timed wait: that one sends the window it
// waits on a wake-up message through a second connection, and when the window is destroyed just
// after (a dialog closed by a key), the message can reach the X server after the window is gone;
// the X error that follows ends the process. Elsewhere SDL's own wait is used.
#pragma once

#include <SDL.h>

namespace tav::display::sdl {

class DesktopWait {
public:
    // Learns the X connection from one of our windows; nothing to learn on other desktops.
    void learn(SDL_Window* window);

    // Takes an SDL event that is there already, without waiting.
    bool take(SDL_Event* out);
    // Takes the next SDL event, waiting at most `timeout_ms` (-1: without limit) for input from
    // the desktop. False when none came in time, or when what came made no SDL event. A signal
    // ends the wait early, so that SDL's next pump can turn it into its quit event.
    bool next(SDL_Event* out, int timeout_ms);

private:
    int fd_ = -1;
};

}  // namespace tav::display::sdl
