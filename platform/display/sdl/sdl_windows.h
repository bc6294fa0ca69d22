// The desktop windows of the SDL display: one for every top-level window of the module that is
// on the screen, showing that window's own pixels (the saver's: the module's screen), and black
// windows that cover the other monitors while the saver covers the primary one.
//
// The module's screen is the primary monitor: its point (0, 0) is that monitor's top left
// corner on the desktop. The saver window becomes a borderless full-screen window there; every
// other window becomes a borderless desktop window of the module window's size, asked to stand
// at the module window's place and kept above the window that owns it, so that the module's own
// frame and caption are the only ones: a window manager adds none of its own.
//
// Where a window manager moves windows on request, a press on the module's caption is handed to
// it through SDL's hit test, and the manager drags the window; the moves that the desktop makes
// are reported to USER (EventKind::WindowMoved), which moves the module's window after it.
// Elsewhere the press reaches USER, whose own drag moves the module's window, and the desktop
// window follows.
//
// A menu and the outline of a move are popup windows that a window manager leaves alone; they
// are shown without taking the keyboard focus from the window that they belong to, which
// keeps it (USER sends the keys to the menu or the move). A window that goes while it holds the
// focus hands it to its owner.
//
// Given a window of another program (sdl_foreign_window.h), the saver is shown in that window
// instead, and no window of our own is made for anything.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/dirty_area.h"
#include "base/geometry.h"
#include "display/display.h"

namespace tav::display::sdl {

struct DesktopWindow {
    uint16_t id = 0;     // the module window's handle; 0 for a black window
    uint16_t owner = 0;  // the module window that owns it, 0 for none
    SDL_Window* window = nullptr;
    Rect rect;  // the module window's place on the module's screen
    bool covers_screen = false;
    bool upload_all = true;          // the whole window is to be sent at the next present
    Point placed;                    // where the desktop window stands, on the module's screen
    Point on_desktop;                // where the desktop last said the window stands, on the
                                     // desktop (SDL answers a full-screen window's place with
                                     // its display's, wherever the desktop really put it)
    std::vector<Point> following;    // places that the desktop moved it to, reported to USER and
                                     // not yet taken by the module's window, oldest first
    bool moved_under_press = false;  // moved by us while a button was held (our own drag)
    DirtyArea own_dirty{};           // what changed in the window's own pixels since last sent
    bool above_owner = false;        // a dialog kept above the window that owns it
};

class DesktopWindows {
public:
    // The desktop position of the module screen's top left corner, and the screen's size.
    void set_screen(Point origin, int width, int height);
    // From now on the screen-covering window is shown in `window`, which is never destroyed,
    // raised or focused here, and no other window is made.
    void use_given_window(SDL_Window* window) { given_ = window; }
    // The X server is XWayland (see show_blankers).
    void set_xwayland(bool xwayland) { xwayland_ = xwayland; }

    // Makes the desktop window of a module window that has been shown (and the black windows
    // over the other monitors for the saver); false when SDL cannot make it.
    bool show(const WindowInfo& info);
    void hide(uint16_t id);
    void change(const WindowInfo& info);
    // The desktop moved a desktop window to (x, y) on the desktop: true, with `out` to report,
    // when that is not where the module's window is or is being moved to.
    bool desktop_moved(DesktopWindow& w, int x, int y, Event* out);
    // The desktop put a desktop window's top left corner at (x, y) on the desktop.
    void desktop_placed(DesktopWindow& w, int x, int y);
    // The desktop gave a desktop window the keyboard focus (see desktop_focused in the source).
    void desktop_focused(const DesktopWindow& w);
    // Raises the window and gives it the keyboard focus.
    void activate(uint16_t id);
    void destroy_all();

    DesktopWindow* find(uint16_t id);
    DesktopWindow* find_sdl(Uint32 sdl_id);
    std::vector<DesktopWindow>& all() { return windows_; }

    // A point in an SDL window as a point on the module's screen. Points on the black windows of
    // other monitors lie beyond the module's screen, where USER passes them to the saver. While our
    // own drag moves a window under the pointer, the events that the desktop made before a move
    // came through are relative to where the window was then, so the pointer's own place on the
    // desktop is taken instead, until the next press.
    Point to_screen(const DesktopWindow& w, int x, int y) const;
    // Where the X server says the pointer stands, in the module's screen pixels.
    Point pointer_on_screen() const;

private:
    SDL_Window* make_ordinary_window(const WindowInfo& info, const std::string& title);
    // Gives the keyboard focus back to the owner of `w`, when it has one on the desktop.
    void focus_owner(const DesktopWindow& w);
    void show_blankers(SDL_Window* saver);
    // Puts the desktop window at the module window's place and size, unless it is there or
    // the module's window is only following the desktop window's own move.
    void place(DesktopWindow& w, const Rect& rect);
    void destroy(DesktopWindow& w);

    Point origin_;
    int width_ = 0;
    int height_ = 0;
    SDL_Window* given_ = nullptr;
    bool xwayland_ = false;
    std::vector<DesktopWindow> windows_;
};

// Paints a black window black again (after it was made or exposed).
void paint_black(SDL_Window* window);

}  // namespace tav::display::sdl
