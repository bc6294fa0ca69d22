// Showing the framebuffer on an X display without copying it: the framebuffer lies in a shared
// memory segment (gdi::share_pixel_memory) that the X server attaches through its MIT-SHM
// extension, and each changed rectangle is one XShmPutImage straight from it, in the window's
// own pixel format (0x00RRGGBB is the usual 24-bit TrueColor layout), so nothing is converted.
// The puts go over a connection of our own, whose completion events say when the server has
// taken the pixels; no round trip waits for it.
//
// Anything else (another video driver, a remote display where the server cannot attach the
// segment, a window of another depth or layout, which a window that another program made may
// have) is left to SDL's surface path: put() says false and nothing has been sent.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "base/geometry.h"

namespace tav::display::sdl {

struct SharedFrame {
    const uint32_t* pixels = nullptr;
    int width = 0;  // of the framebuffer
    int height = 0;
    int shm_id = -1;
};

// Connects on first use; false for good once anything it needs is missing.
bool shared_present_ready(SDL_Window* window, const SharedFrame& frame);

// Whether the server has not yet taken the pixels of the last put: a present that finds it so
// waits for the next frame, keeping what changed.
bool shared_present_busy();

// Sends rectangles of the screen (inside `place`, the window's place on it) to the window.
void shared_present(SDL_Window* window, const Rect& place, const Rect* rects, int count);

// Lets go of the connection and the segment's attachment (at the display's close).
void shared_present_close();

}  // namespace tav::display::sdl
