// Invalid areas and WM_PAINT; the desktop behind the windows; the pixels saved under windows that
// keep what lies beneath them.
#include "paint.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/trace.h"
#include "gdi/framebuffer.h"
#include "gdi/for_user.h"
#include "syscolors.h"
#include "message.h"

namespace tav::user {
namespace {

// Gathers invalid areas per window in screen coordinates and turns them into painting later.
// invalidate() grows a window's single update rectangle, the message loop finds such a window
// through window_needing_paint() and makes WM_PAINT, and BeginPaint takes the rectangle over as
// the clip of its DC. Frames go by a separate flag and are painted during that same search, while
// the bare desktop is filled at once. Pixels saved under a window are kept by its handle until
// they are restored or dropped.
struct SavedBits {
    Rect rect;
    std::vector<uint32_t> pixels;
};

std::map<HWND, SavedBits> g_saved;
FramePainter g_frame_painter = nullptr;

// A null rectangle means the whole client area. With the client area at (100, 50), {10, 10, 20,
// 20} becomes {110, 60, 120, 70}.
Rect to_screen(const Window* w, const RECT* rc) {
    if (!rc) return w->client;
    return Rect{rc->left, rc->top, rc->right, rc->bottom}.offset(w->client.left, w->client.top);
}

RECT to_client(const Window* w, const Rect& r) {
    Rect c = r.offset(-w->client.left, -w->client.top);
    return RECT{static_cast<int16_t>(c.left), static_cast<int16_t>(c.top),
                static_cast<int16_t>(c.right), static_cast<int16_t>(c.bottom)};
}

// A hidden window ends the search for its whole subtree. Frames out of date are painted on the
// way, even in windows the filter rejects. The filter matches one handle exactly, so a child of
// the filtered window is not returned for it.
HWND find_in_tree(Window* w, HWND filter) {
    if (!w || !w->visible()) return 0;
    paint_frame_if_needed(w);
    if (!w->update.empty() && (!filter || w->handle == filter)) return w->handle;
    for (HWND c : w->children)
        if (HWND h = find_in_tree(find(c), filter)) return h;
    return 0;
}

// Fills what no window covers with the desktop's colour.
void paint_desktop(const Rect& area) {
    gdi::Framebuffer& fb = gdi::screen();
    ClipList bare;
    bare.set(intersect(area, fb.bounds()));
    for (HWND h : top_levels()) {
        Window* w = find(h);
        if (w && w->visible()) bare.subtract(w->rect);
    }
    uint32_t px = gdi::pixel_from_colorref(colors::kDesktop);
    for (int i = 0; i < bare.count; ++i) {
        const Rect& r = bare.rects[i];
        for (int y = r.top; y < r.bottom; ++y) std::fill_n(fb.row(y) + r.left, r.width(), px);
        fb.mark_dirty(r);
    }
}

}  // namespace

// The area is in screen coordinates and is cut to the client area. The erase mark is only ever set
// here, so a later call without erase does not cancel an earlier request that BeginPaint has yet
// to serve.
void invalidate(Window* w, const Rect& area, bool erase, bool frame) {
    if (!w || !really_visible(w)) return;
    Rect inside = intersect(area, w->client);
    if (!inside.empty()) {
        w->update = unite(w->update, inside);
        if (erase) w->erase = true;
    }
    if (frame && !intersect(area, w->rect).empty() && !(w->rect == w->client))
        w->frame_dirty = true;
    // The update area is one rectangle, and the window's repaint (its background first) covers
    // all of it, children included: so every child under that rectangle is repainted after it,
    // not only those under the area that was invalidated now.
    const Rect reach = w->update.empty() ? area : unite(area, w->update);
    // With an update of {0, 0, 10, 10} and a new area {50, 50, 60, 60}, the reach is {0, 0, 60,
    // 60}, so a child at {20, 20, 30, 30} is marked though neither area touches it. Its frame is
    // marked too, as the parent's background will cover it.
    for (HWND c : w->children) {
        Window* child = find(c);
        if (child && !intersect(reach, child->rect).empty()) invalidate(child, reach, erase, true);
    }
}

void invalidate_frame(Window* w) {
    if (w && !(w->rect == w->client)) w->frame_dirty = true;
}

// Relies on top_levels() running from the topmost down: windows are skipped up to and including
// `above`. If `above` is not in that list, no window is marked and only the desktop is filled.
void expose(const Rect& area, HWND above) {
    const std::vector<HWND> order = top_levels();
    bool below = above == 0;
    for (HWND h : order) {
        if (!below) {
            below = h == above;
            continue;
        }
        invalidate(find(h), area, true, true);
    }
    paint_desktop(area);
}

HWND window_needing_paint(HWND filter) {
    // Runs on every GetMessage, so it walks the list in place: painting a frame changes no list.
    for (HWND h : top_levels())
        if (HWND found = find_in_tree(find(h), filter)) return found;
    return 0;
}

void paint_frame_if_needed(Window* w) {
    if (!w->frame_dirty) return;
    // Cleared before the painter runs, so a mark made while painting survives for the next pass.
    w->frame_dirty = false;
    if (g_frame_painter) g_frame_painter(w);
}

void set_frame_painter(FramePainter painter) { g_frame_painter = painter; }

// Has to run before the window draws itself, since it copies what the screen shows now. Rows are
// packed without gaps, cut to the screen's bounds.
void save_bits_under(Window* w) {
    gdi::Framebuffer& fb = gdi::screen();
    SavedBits s;
    s.rect = intersect(w->rect, fb.bounds());
    s.pixels.reserve(static_cast<size_t>(s.rect.width()) * s.rect.height());
    for (int y = s.rect.top; y < s.rect.bottom; ++y)
        s.pixels.insert(s.pixels.end(), fb.row(y) + s.rect.left, fb.row(y) + s.rect.right);
    g_saved[w->handle] = std::move(s);
}

void restore_bits_under(Window* w) {
    auto it = g_saved.find(w->handle);
    if (it == g_saved.end()) return;
    gdi::Framebuffer& fb = gdi::screen();
    const SavedBits& s = it->second;
    Rect r = intersect(s.rect, fb.bounds());
    // The saved rows can be indexed by r.width() only if left, top and width are unchanged. A
    // screen that became shorter just loses the bottom rows; any other difference means nothing is
    // copied, though the entry is still erased.
    if (r.left == s.rect.left && r.top == s.rect.top && r.width() == s.rect.width()) {
        for (int y = r.top; y < r.bottom; ++y)
            std::copy_n(s.pixels.data() + static_cast<size_t>(y - r.top) * r.width(), r.width(),
                        fb.row(y) + r.left);
        fb.mark_dirty(r);
    }
    g_saved.erase(it);
}

void drop_saved_bits(HWND hwnd) { g_saved.erase(hwnd); }

void reset_paint() { g_saved.clear(); }

}  // namespace tav::user

using namespace tav::user;

void InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
    tav::trace::Call t("InvalidateRect");
    t.num(hwnd);
    if (rc)
        t.raw("{" + std::to_string(rc->left) + ", " + std::to_string(rc->top) + ", " +
              std::to_string(rc->right) + ", " + std::to_string(rc->bottom) + "}");
    else t.raw("NULL");
    t.num(erase);
    // Without a window the whole screen is exposed, and the rectangle and erase flag play no part.
    if (!hwnd) {
        expose(tav::gdi::screen().bounds(), 0);
        return;
    }
    if (Window* w = find(hwnd)) invalidate(w, to_screen(w, rc), erase != FALSE, false);
}

void ValidateRect(HWND hwnd, const RECT* rc) {
    tav::trace::Call t("ValidateRect");
    t.num(hwnd);
    Window* w = find(hwnd);
    if (!w) return;
    tav::Rect r = to_screen(w, rc);
    // The update area is kept as one rectangle; validating part of it keeps the whole.
    if (!rc || tav::covers(r, w->update)) w->update = {};
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    tav::trace::Call t("BeginPaint");
    t.num(hwnd);
    Window* w = find(hwnd);
    if (!w || !ps) return t.ret<HDC>(0);
    paint_frame_if_needed(w);
    tav::Rect area = w->update;
    bool erase = w->erase;
    // Emptied before any message is sent, so an area invalidated during the erase or the painting
    // stays pending for another WM_PAINT.
    w->update = {};
    w->erase = false;
    HDC dc = GetDC(hwnd);
    tav::gdi::intersect_dc_clip(dc, area);
    ps->hdc = dc;
    ps->rcPaint = to_client(w, area);
    ps->fErase = FALSE;
    // The background is erased before BeginPaint returns, through the DC already clipped to the
    // update area. A zero result means the procedure did not erase, and fErase then tells the
    // caller to do it.
    if (erase) ps->fErase = send(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return t.ret(dc);
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    tav::trace::Call t("EndPaint");
    t.num(hwnd);
    // Only the DC is left to give back, as BeginPaint has already emptied the update area.
    if (ps) ReleaseDC(hwnd, ps->hdc);
}

void UpdateWindow(HWND hwnd) {
    tav::trace::Call t("UpdateWindow");
    t.num(hwnd);
    // Sends WM_PAINT directly, ahead of whatever is posted. The window is looked up again after
    // the send because its procedure may have destroyed it.
    for (HWND h = window_needing_paint(hwnd); h; h = window_needing_paint(hwnd)) {
        Window* w = find(h);
        tav::Rect before = w->update;
        send(h, WM_PAINT, 0, 0);
        // A procedure that does not validate would be asked again and again.
        if (Window* again = find(h); again && again->update == before) again->update = {};
    }
}
