// A window's display contexts: GetDC and ReleaseDC, USER's calls as on Windows over GDI's pool of
// common display contexts, and where such a context draws: its origin and clip on the screen
// (its client area less what lies above it), and the same in its top-level window's own pixels,
// which neither the screen's edges nor the windows above cut.
#include "window_dc.h"

#include <algorithm>

#include "base/trace.h"
#include "gdi/dc.h"
#include "gdi/window_pixels.h"
#include "metrics.h"
#include "window.h"

namespace tav::user {
namespace {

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
    const int most_wide = std::max(kMostOwnPixelsSide, screen_width());
    const int most_high = std::max(kMostOwnPixelsSide, screen_height());
    return !covers_screen(top) && !top->rect.empty() && top->rect.width() <= most_wide &&
           top->rect.height() <= most_high;
}

}  // namespace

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

// The client area (or the whole window), inside every ancestor's client area, less its visible
// children and less every top-level window that lies above its own.
bool window_geometry(HWND hwnd, bool whole, Point* origin, ClipList* clip) {
    Rect screen{0, 0, screen_width(), screen_height()};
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

}  // namespace tav::user

HDC GetDC(HWND hWnd) {
    tav::trace::Call t("GetDC");
    t.num(hWnd);
    return t.ret(tav::gdi::get_dc(hWnd, false));
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    tav::trace::Call t("ReleaseDC");
    t.num(hWnd).num(hDC);
    return t.ret(tav::gdi::release_dc(hWnd, hDC) ? 1 : 0);
}
