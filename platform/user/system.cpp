// USER's start and end around a run, the screen's metrics, and where a window lies on the screen
// for the display contexts that GDI makes for it.
#include <algorithm>
#include <cstdlib>

#include "system.h"

#include "base/trace.h"
#include "controls.h"
#include "dialog.h"
#include "display/display.h"
#include "focus.h"
#include "gdi/dc.h"
#include "gdi/gdi_internal.h"
#include "gdi/window_pixels.h"
#include "input.h"
#include "display_queries.h"
#include "message.h"
#include "metrics.h"
#include "paint.h"
#include "helpwnd.h"
#include "sysmenu.h"
#include "timer.h"
#include "window_move.h"
#include "window.h"

namespace tav::user {
namespace {

int g_width = 0;
int g_height = 0;
EndOfRun g_end_of_run = nullptr;

// The window's pixels that drawing through it may touch, starting from `area`: inside every
// ancestor's client area, less its visible children.
void clip_to_window_tree(const Window* w, const Rect& area, ClipList* clip) {
    clip->set(area);
    for (Window* a = w->is_child() ? find(w->parent) : nullptr; a;
         a = a->is_child() ? find(a->parent) : nullptr)
        clip->restrict_to(a->client);
    for (HWND c : w->children)
        if (Window* child = find(c); child && child->visible()) clip->subtract(child->rect);
}

// A window as large as this many pixels a side, or the screen, keeps pixels of its own; a
// larger one (a module may ask for one 32767 pixels wide) is shown from the screen only.
constexpr int kMostOwnPixelsSide = 2048;

bool keeps_own_pixels(const Window* top) {
    const int most_wide = std::max(kMostOwnPixelsSide, g_width);
    const int most_high = std::max(kMostOwnPixelsSide, g_height);
    return !covers_screen(top) && !top->rect.empty() && top->rect.width() <= most_wide &&
           top->rect.height() <= most_high;
}

// Where drawing through the window lands in its top-level window's own pixels: the same as on
// the screen, but neither the screen's edges nor the windows above cut it.
void own_pixels_place(HWND hwnd, bool whole, gdi::OwnPixelsPlace* own) {
    Window* w = find(hwnd);
    if (!w || !really_visible(w)) return;
    const Window* top = top_level_of(w);
    if (!keeps_own_pixels(top)) return;
    const Rect base = whole ? w->rect : w->client;
    const Rect& place = top->rect;
    own->window = top->handle;
    own->width = place.width();
    own->height = place.height();
    own->origin = {base.left - place.left, base.top - place.top};
    clip_to_window_tree(w, intersect(base, place), &own->clip);
    for (int i = 0; i < own->clip.count; ++i)
        own->clip.rects[i] = own->clip.rects[i].offset(-place.left, -place.top);
}

// The screen pixels that drawing through a window may touch: its client area (or the whole
// window), inside every ancestor's client area, less its visible children and less every
// top-level window that lies above its own.
bool window_geometry(HWND hwnd, bool whole, Point* origin, ClipList* clip) {
    Rect screen{0, 0, g_width, g_height};
    if (!hwnd) {
        *origin = {0, 0};
        clip->set(screen);
        return true;
    }
    Window* w = find(hwnd);
    if (!w) return false;
    Rect base = whole ? w->rect : w->client;
    *origin = {base.left, base.top};
    clip->clear();
    if (!really_visible(w)) return true;
    clip_to_window_tree(w, intersect(base, screen), clip);
    Window* top = top_level_of(w);
    for (HWND h : top_levels()) {
        if (h == top->handle) break;
        if (Window* above = find(h); above && above->visible()) clip->subtract(above->rect);
    }
    return true;
}

}  // namespace

bool covers_screen(const Window* w) {
    return !(w->style & WS_CAPTION) && w->rect == Rect{0, 0, g_width, g_height};
}

int screen_width() { return g_width; }
int screen_height() { return g_height; }

void set_screen_size(int width, int height) {
    g_width = width;
    g_height = height;
}

void start(int width, int height, EndOfRun end_of_run) {
    stop();
    g_end_of_run = end_of_run;
    set_screen_size(width, height);
    set_cursor_position(width / 2, height / 2);
    gdi::set_window_geometry(window_geometry);
    gdi::set_own_pixels_place(own_pixels_place);
    display::set_user_queries(display_queries());
    register_dialog_class();
    register_menu_class();
    register_outline_class();
    register_help_classes();
    register_controls();
}

void stop() {
    reset_windows();
    reset_queue();
    reset_timers();
    reset_focus();
    reset_input();
    reset_paint();
    gdi::drop_all_window_pixels();
}

void request_end_of_run(int status) {
    trace::flush();
    if (g_end_of_run) g_end_of_run(status);
    std::exit(status);
}

namespace {
struct ScreenSize {
    bool asked = false;
    int width = 0;
    int height = 0;
} g_new_size;
}  // namespace

void request_screen_size(int width, int height) {
    g_new_size = {true, width, height};
    for (HWND h : top_levels()) post(h, WM_CLOSE, 0, 0);
}

bool take_screen_size(int* width, int* height) {
    if (!g_new_size.asked) return false;
    *width = g_new_size.width;
    *height = g_new_size.height;
    g_new_size = {};
    return true;
}

void post_close_command(HWND hwnd) { post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace tav::user

using namespace tav::user;

int GetSystemMetrics(int index) {
    tav::trace::Call t("GetSystemMetrics");
    t.num(index);
    switch (index) {
        case SM_CXSCREEN: return t.ret(g_width);
        case SM_CYSCREEN: return t.ret(g_height);
        case SM_CXVSCROLL:
        case SM_CXHSCROLL: return t.ret(17);
        case SM_CYHSCROLL: return t.ret(17);
        case SM_CYCAPTION: return t.ret(kCaptionBand + 1);
        case SM_CXBORDER:
        case SM_CYBORDER: return t.ret(kBorder);
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return t.ret(kDialogFrame);
        default: return t.ret(0);
    }
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    tav::trace::Call t("LoadIcon");
    t.num(instance).resource(name);
    // A module carries no icon resources here, so a module's icon is never found.
    return t.ret<HICON>(0);
}

void MessageBeep(UINT type) {
    tav::trace::Call t("MessageBeep");
    t.num(type);
    if (tav::display::active() && tav::display::current().beep) tav::display::current().beep(type);
}
