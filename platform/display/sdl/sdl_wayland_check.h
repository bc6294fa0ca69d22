// What SDL's own Wayland video needs of a compositor, asked before SDL is let at it: SDL 2.26
// crashes (SIGSEGV in SDL_InitSubSystem) on a compositor without a seat, where the saver must
// end with a message instead.
#pragma once

#include <string>

namespace tav::display::sdl {

// True when SDL would take a Wayland compositor rather than an X server: no X server is named
// (DISPLAY) but a compositor is (WAYLAND_DISPLAY), or SDL_VIDEODRIVER asks for wayland.
bool sdl_would_take_wayland();

// What the compositor in WAYLAND_DISPLAY lacks of what SDL needs ("desktop windows
// (xdg-shell) and a seat (wl_seat)"); ""
// when it lacks nothing, or when it cannot be reached (SDL then tells that itself).
std::string wayland_lacks_for_sdl();

}  // namespace tav::display::sdl
