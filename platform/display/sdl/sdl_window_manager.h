// What the desktop does for our windows, asked of the X server: whether a window manager runs that
// moves a window when the window asks it to (the EWMH request _NET_WM_MOVERESIZE, which SDL's hit
// test sends when a caption is pressed), and the bell. Where none runs, or one without that request
// (twm), a press on a caption that SDL handed to the manager would do nothing, so the platform's
// own drag must have it instead.
#pragma once

#include <SDL.h>

#include <vector>

struct SDL_SysWMmsg;  // SDL_syswm.h, which brings Xlib's names along

namespace tav::display::sdl {

// True when a live EWMH window manager on the window's X display lists _NET_WM_MOVERESIZE
// among what it supports; false for other video drivers.
bool window_manager_moves_windows(SDL_Window* window);

// True when the X server is one that a Wayland compositor runs for X programs (it has the
// XWAYLAND extension): it learns where the pointer is only once the pointer is over one of its
// windows, and answers a guess before that. `pointer`, when given, is where the server
// believes the pointer stands (on the desktop) at the moment of asking.
bool x_server_is_xwayland(SDL_Point* pointer = nullptr);

// The monitors of the window's X display as its Xinerama extension gives them, on the desktop:
// where RandR knows a single output (a server with several screens joined by Xinerama, as
// Xephyr makes), SDL sees one display. Empty when Xinerama is not active or for other drivers.
std::vector<SDL_Rect> xinerama_monitors(SDL_Window* window);

// The X window of an SDL window; 0 for other video drivers.
unsigned long x_window_of(SDL_Window* window);

// For an X pointer event (motion, press, release, entry) that SDL passes on as a window
// manager event: the X window that it happened in and where that window's top left corner
// stood on the desktop then (the event's place on the root window less its place in the
// window). False for every other event.
bool x_pointer_event_place(const SDL_SysWMmsg& msg, unsigned long* window, int* x, int* y);

// Rings the bell of the window's X display, at the volume that the user set for it.
void ring_bell(SDL_Window* window);

}  // namespace tav::display::sdl
