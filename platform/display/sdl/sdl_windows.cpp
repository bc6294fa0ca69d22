#include "display/sdl/sdl_windows.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>

#include "display/sdl/sdl_window_manager.h"
#include "kernel/cp1252.h"

namespace tav::display::sdl {
namespace {

constexpr Uint32 kFullScreenFlags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS |
                                    SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN;

constexpr Uint32 kUnmanagedFlags =
    SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_HIDDEN;

Point top_left(const Rect& r) { return {r.left, r.top}; }
bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Only X tells where the pointer is on the desktop (SDL_GetGlobalMouseState).
bool on_x() {
    const char* video = SDL_GetCurrentVideoDriver();
    return video && std::string(video) == "x11";
}

// The caption of the module's window, but for its system-menu box, is the window manager's to
// drag; everything else is the window's own. USER is asked at the press itself, as whether the
// window may move then (a modal dialog may have disabled it) is USER's to know.
SDL_HitTestResult hit_test(SDL_Window* window, const SDL_Point* point, void* data) {
    auto* windows = static_cast<DesktopWindows*>(data);
    const DesktopWindow* w = windows->find_sdl(SDL_GetWindowID(window));
    const UserQueries& user = user_queries();
    Rect area;
    if (!w || !user.drag_area || !user.drag_area(w->id, &area)) return SDL_HITTEST_NORMAL;
    const Point p = windows->to_screen(*w, point->x, point->y);
    return area.contains(p.x, p.y) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

// Shows the window of a menu or of a move's outline. Without a window manager SDL gives every
// window that it shows the keyboard focus; on X the window is mapped directly instead, so that
// the focus stays with its owner and no key is lost (or made up) in a move of the focus there
// and back. USER sends the keys to the menu or the move while it is open.
void show_popup_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_ShowWindow(window);
        return;
    }
    XMapRaised(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
}

}  // namespace

void paint_black(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

void DesktopWindows::set_screen(Point origin, int width, int height) {
    origin_ = origin;
    width_ = width;
    height_ = height;
}

bool DesktopWindows::show(const WindowInfo& info) {
    if (find(info.id)) {
        change(info);
        return true;
    }
    if (given_) {
        if (!info.covers_screen) return false;
        windows_.push_back({info.id, 0, given_, info.rect, true, true, {}, {}, {}});
        return true;
    }
    const std::string title = kernel::utf8_from_ansi(info.caption);
    SDL_Window* window = info.covers_screen ? SDL_CreateWindow(title.c_str(), origin_.x, origin_.y,
                                                               width_, height_, kFullScreenFlags)
                                            : make_ordinary_window(info, title);
    if (!window) return false;
    const DesktopWindow* owner = find(info.owner);
    if (owner && !info.popup) SDL_SetWindowModalFor(window, owner->window);
    if (info.popup) show_popup_window(window);
    else SDL_ShowWindow(window);
    // A system-modal window takes every key, wherever the desktop would send it.
    if (info.system_modal) SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    windows_.push_back({info.id,
                        info.owner,
                        window,
                        info.rect,
                        info.covers_screen,
                        true,
                        top_left(info.rect),
                        {left, top},
                        {}});
    windows_.back().above_owner = owner && !info.popup;
    if (info.covers_screen) show_blankers(window);
    return true;
}

SDL_Window* DesktopWindows::make_ordinary_window(const WindowInfo& info, const std::string& title) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (info.system_modal) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // A menu or an outline is the desktop's popup menu: a window manager neither frames, places
    // nor focuses it.
    if (info.popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), origin_.x + info.rect.left, origin_.y + info.rect.top,
                         std::max(1, info.rect.width()), std::max(1, info.rect.height()), flags);
    if (window && window_manager_moves_windows(window))
        SDL_SetWindowHitTest(window, hit_test, this);
    return window;
}

// The other monitors are SDL's displays after the first, or, where SDL sees one display only,
// the X server's Xinerama monitors that are not the module's screen. SDL makes a window
// full-screen on its own displays only, so one on a Xinerama monitor is a borderless window
// above the others, standing where it was asked to. Through XWayland a compositor may put
// every full-screen window on the output that has the focus (sway does), whatever display it
// was made for: there the black windows are ones that no manager places, stacks below others
// or focuses (override-redirect, as menus are), which the compositor shows where they stand.
void DesktopWindows::show_blankers(SDL_Window* saver) {
    std::vector<SDL_Rect> monitors;
    for (int display = 1; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0) monitors.push_back(bounds);
    }
    Uint32 flags = xwayland_ ? kUnmanagedFlags : kFullScreenFlags;
    if (monitors.empty()) {
        for (const SDL_Rect& m : xinerama_monitors(saver)) {
            if (m.x != origin_.x || m.y != origin_.y) monitors.push_back(m);
        }
        flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP |
                SDL_WINDOW_HIDDEN;
    }
    for (const SDL_Rect& bounds : monitors) {
        SDL_Window* window = SDL_CreateWindow("", bounds.x, bounds.y, bounds.w, bounds.h, flags);
        if (!window) continue;
        if (flags == kUnmanagedFlags) show_popup_window(window);
        else SDL_ShowWindow(window);
        paint_black(window);
        windows_.push_back({0, 0, window, {}, true, false, {}, {bounds.x, bounds.y}, {}});
    }
    // The keys stay with the saver.
    SDL_RaiseWindow(saver);
}

// Through XWayland a compositor may give the saver's window the full-screen state on another
// output than the module's screen (sway: the one with the focus). The black window that stood
// there goes to the monitor that the saver left, so that every output stays covered.
void DesktopWindows::desktop_placed(DesktopWindow& w, int x, int y) {
    w.on_desktop = {x, y};
    if (!xwayland_ || !w.covers_screen || w.id == 0) return;
    for (DesktopWindow& black : windows_) {
        if (black.id != 0 || !same(black.on_desktop, w.on_desktop)) continue;
        SDL_SetWindowPosition(black.window, origin_.x, origin_.y);
        SDL_SetWindowSize(black.window, width_, height_);
        black.on_desktop = origin_;
        paint_black(black.window);
    }
}

// A click on the owner of a dialog gives the owner the desktop's focus, and a compositor may
// raise it over the dialog then (sway does, through XWayland). A program's request to raise a
// window may be taken as no more than a wish there (sway marks the window urgent), but a
// window that appears comes on top with the focus: the dialog above the owner, the newest if
// there are several, is shown anew.
void DesktopWindows::desktop_focused(const DesktopWindow& w) {
    if (!xwayland_ || w.id == 0) return;
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (!it->above_owner || it->owner != w.id || !it->window) continue;
        SDL_HideWindow(it->window);
        SDL_ShowWindow(it->window);
        it->upload_all = true;
        return;
    }
}

void DesktopWindows::focus_owner(const DesktopWindow& w) {
    const DesktopWindow* owner = find(w.owner);
    if (owner && owner->window != given_) SDL_SetWindowInputFocus(owner->window);
}

void DesktopWindows::hide(uint16_t id) {
    DesktopWindow* w = find(id);
    if (!w) return;
    // A window that goes with the keyboard focus would leave it with nobody, and its owner,
    // active again, without the keys.
    if (w->window && SDL_GetKeyboardFocus() == w->window) focus_owner(*w);
    // The black windows go with the saver that they belong to.
    const bool with_blankers = w->covers_screen;
    std::erase_if(windows_, [&](DesktopWindow& candidate) {
        const bool gone = candidate.id == id || (with_blankers && candidate.id == 0);
        if (gone) destroy(candidate);
        return gone;
    });
}

void DesktopWindows::change(const WindowInfo& info) {
    DesktopWindow* w = find(info.id);
    if (!w) return;
    if (w->window == given_) {
        w->rect = info.rect;
        w->upload_all = true;
        return;
    }
    SDL_SetWindowTitle(w->window, kernel::utf8_from_ansi(info.caption).c_str());
    if (!w->covers_screen) place(*w, info.rect);
    SDL_SetWindowAlwaysOnTop(w->window, info.system_modal ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowKeyboardGrab(w->window, info.system_modal ? SDL_TRUE : SDL_FALSE);
    w->rect = info.rect;
    w->upload_all = true;
}

void DesktopWindows::place(DesktopWindow& w, const Rect& rect) {
    const Point to = top_left(rect);
    const auto followed =
        std::find_if(w.following.begin(), w.following.end(), [&](Point p) { return same(p, to); });
    if (followed != w.following.end()) {
        // The module's window went where the desktop had put the desktop window: that one
        // stays where it is now, which may be further along a drag already.
        w.following.erase(w.following.begin(), followed + 1);
    } else if (!same(to, w.placed)) {
        w.following.clear();
        SDL_SetWindowPosition(w.window, origin_.x + to.x, origin_.y + to.y);
        w.placed = to;
        if (SDL_GetMouseState(nullptr, nullptr) != 0 && on_x()) w.moved_under_press = true;
    }
    if (rect.width() != w.rect.width() || rect.height() != w.rect.height())
        SDL_SetWindowSize(w.window, std::max(1, rect.width()), std::max(1, rect.height()));
}

bool DesktopWindows::desktop_moved(DesktopWindow& w, int x, int y, Event* out) {
    const Point at{x - origin_.x, y - origin_.y};
    if (w.id == 0 || w.covers_screen || w.window == given_ || same(at, w.placed)) return false;
    w.placed = at;
    if (w.following.empty() && same(at, top_left(w.rect))) return false;
    // USER takes each move as it comes, so one is remembered at a time; should its window be
    // gone, the list still stays short.
    constexpr size_t kMostFollowing = 64;
    if (w.following.size() >= kMostFollowing) w.following.erase(w.following.begin());
    w.following.push_back(at);
    out->kind = EventKind::WindowMoved;
    out->window = w.id;
    out->x = at.x;
    out->y = at.y;
    return true;
}

void DesktopWindows::activate(uint16_t id) {
    DesktopWindow* w = find(id);
    if (!w || w->window == given_) return;
    // Raising asks a window manager for the focus; without one, only taking it directly works.
    SDL_RaiseWindow(w->window);
    SDL_SetWindowInputFocus(w->window);
}

void DesktopWindows::destroy_all() {
    for (DesktopWindow& w : windows_) destroy(w);
    windows_.clear();
}

void DesktopWindows::destroy(DesktopWindow& w) {
    if (w.window && w.window != given_) SDL_DestroyWindow(w.window);
    w.window = nullptr;
}

DesktopWindow* DesktopWindows::find(uint16_t id) {
    if (id == 0) return nullptr;
    for (DesktopWindow& w : windows_)
        if (w.id == id) return &w;
    return nullptr;
}

DesktopWindow* DesktopWindows::find_sdl(Uint32 sdl_id) {
    for (DesktopWindow& w : windows_)
        if (w.window && SDL_GetWindowID(w.window) == sdl_id) return &w;
    return nullptr;
}

Point DesktopWindows::pointer_on_screen() const {
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x - origin_.x, y - origin_.y};
}

Point DesktopWindows::to_screen(const DesktopWindow& w, int x, int y) const {
    if (w.id != 0 && w.moved_under_press) return pointer_on_screen();
    if (!w.covers_screen) return {w.rect.left + x, w.rect.top + y};
    // The saver's window and the black ones stand where the desktop put them, which may not be
    // where they were asked to be (below a desktop's bar before it takes the full-screen state,
    // or shrunk): their place on the desktop counts, so that the desktop's move is no movement
    // of the pointer. Points on the black windows lie beyond the module's screen, where USER
    // passes them to the saver.
    return {w.on_desktop.x + x - origin_.x, w.on_desktop.y + y - origin_.y};
}

}  // namespace tav::display::sdl
