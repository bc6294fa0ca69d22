#include "gdi/dc.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/trace.h"
#include "gdi/framebuffer.h"
#include "gdi/for_user.h"
#include "gdi/objects.h"

namespace tav::gdi {
namespace {

// Handle layout: 0xD in the top four bits, a generation in the next eight, the slot in the
// low four; a released handle stays invalid until its slot has been reused 256 times.
constexpr uint16_t kDcBase = 0xD000;
static_assert(kContextPoolSize <= 16);

// A window placed absurdly far away draws nothing either way; bounding the origin keeps every
// screen coordinate within a few million, so edge arithmetic never comes near overflow.
constexpr int kOriginLimit = 1 << 20;

struct Slot {
    bool used = false;
    uint8_t generation = 0;
    DeviceContext dc;
};

struct Pool {
    std::array<Slot, kContextPoolSize> slots{};
    WindowGeometryFn geometry = nullptr;
    OwnPixelsFn own_pixels = nullptr;
};

Pool& pool() {
    static Pool p;
    return p;
}

HDC handle_of(int slot) {
    return static_cast<HDC>(kDcBase | (pool().slots[slot].generation << 4) | slot);
}

int slot_of(HDC hdc) {
    if ((hdc & 0xF000) != kDcBase) return -1;
    const int slot = hdc & 0xF;
    if (slot >= kContextPoolSize) return -1;
    const Slot& s = pool().slots[slot];
    if (!s.used || s.generation != ((hdc >> 4) & 0xFF)) return -1;
    return slot;
}

// The attributes of a freshly obtained common context.
void make_fresh(DeviceContext* dc) {
    dc->pen = stock_object(BLACK_PEN);
    dc->brush = stock_object(WHITE_BRUSH);
    dc->font = stock_object(SYSTEM_FONT);
    dc->fill_mode = ALTERNATE;
    dc->rop2 = R2_COPYPEN;
    dc->text_color = RGB(0, 0, 0);
    dc->bk_color = RGB(255, 255, 255);
    dc->bk_mode = OPAQUE;
    dc->position = {0, 0};
}

// Makes or sizes the window's own pixels, and keeps the context inside them.
void keep_own_pixels(DeviceContext* dc) {
    OwnPixelsPlace& own = dc->own;
    const Framebuffer& pixels = keep_window_pixels(own.window, own.width, own.height);
    own.origin.x = std::clamp(own.origin.x, -kOriginLimit, kOriginLimit);
    own.origin.y = std::clamp(own.origin.y, -kOriginLimit, kOriginLimit);
    own.clip.restrict_to(pixels.bounds());
}

// Asks USER where the window is; the whole screen for window 0.
bool read_geometry(HWND hwnd, bool whole, DeviceContext* dc) {
    dc->own.window = 0;
    if (hwnd == 0) {
        dc->origin = {0, 0};
        dc->clip.set(screen().bounds());
        return true;
    }
    WindowGeometryFn fn = pool().geometry;
    if (!fn) return false;
    dc->clip.clear();
    if (!fn(hwnd, whole, &dc->origin, &dc->clip)) return false;
    dc->origin.x = std::clamp(dc->origin.x, -kOriginLimit, kOriginLimit);
    dc->origin.y = std::clamp(dc->origin.y, -kOriginLimit, kOriginLimit);
    dc->clip.restrict_to(screen().bounds());
    if (pool().own_pixels) pool().own_pixels(hwnd, whole, &dc->own);
    if (dc->own.window != 0) keep_own_pixels(dc);
    return true;
}

}  // namespace

DeviceContext* find_dc(HDC hdc) {
    const int slot = slot_of(hdc);
    return slot >= 0 ? &pool().slots[slot].dc : nullptr;
}

void set_window_geometry(WindowGeometryFn fn) { pool().geometry = fn; }

void set_own_pixels_place(OwnPixelsFn fn) { pool().own_pixels = fn; }

HDC get_dc(HWND hwnd, bool whole) {
    Pool& p = pool();
    for (int slot = 0; slot < kContextPoolSize; ++slot) {
        Slot& s = p.slots[slot];
        if (s.used) continue;
        s.dc.hwnd = hwnd;
        s.dc.whole = whole;
        if (!read_geometry(hwnd, whole, &s.dc)) return 0;
        make_fresh(&s.dc);
        s.used = true;
        return handle_of(slot);
    }
    return 0;
}

bool release_dc(HWND hwnd, HDC hdc) {
    const int slot = slot_of(hdc);
    if (slot < 0) return false;
    Slot& s = pool().slots[slot];
    if (s.dc.hwnd != hwnd) return false;
    for (const HGDIOBJ held : {s.dc.pen, s.dc.brush, s.dc.font}) count_release(held);
    s.used = false;
    s.generation = static_cast<uint8_t>(s.generation + 1);
    return true;
}

// Frees every context and created object. The window geometry provider stays: USER sets it
// once when it starts, and it names no GDI state.
void reset() {
    for (Slot& s : pool().slots) {
        if (s.used) s.generation = static_cast<uint8_t>(s.generation + 1);
        s.used = false;
    }
    drop_all_window_pixels();
    reset_objects();
}

}  // namespace tav::gdi

using tav::gdi::DeviceContext;
using tav::gdi::find_dc;

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj) {
    tav::trace::Call t("SelectObject");
    t.num(hdc).num(hgdiobj);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(HGDIOBJ{0});
    HGDIOBJ* field = nullptr;
    if (tav::gdi::find_pen(hgdiobj)) {
        field = &dc->pen;
    } else if (tav::gdi::find_brush(hgdiobj)) {
        field = &dc->brush;
    } else if (tav::gdi::is_font(hgdiobj)) {
        field = &dc->font;
    } else {
        return t.ret(HGDIOBJ{0});
    }
    const HGDIOBJ previous = std::exchange(*field, hgdiobj);
    tav::gdi::count_selection(hgdiobj);
    tav::gdi::count_release(previous);
    return t.ret(previous);
}

DWORD MoveTo(HDC hdc, int x, int y) {
    tav::trace::Call t("MoveTo");
    t.num(hdc).num(x).num(y);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(DWORD{0});
    const POINT previous = dc->position;
    dc->position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};  // 16-bit, as Windows
    return t.ret(static_cast<DWORD>(MAKELONG(previous.x, previous.y)));
}

int SetPolyFillMode(HDC hdc, int iPolyFillMode) {
    tav::trace::Call t("SetPolyFillMode");
    t.num(hdc).num(iPolyFillMode);
    DeviceContext* dc = find_dc(hdc);
    if (!dc || (iPolyFillMode != ALTERNATE && iPolyFillMode != WINDING)) return t.ret(0);
    return t.ret(std::exchange(dc->fill_mode, iPolyFillMode));
}

int GetPolyFillMode(HDC hdc) {
    tav::trace::Call t("GetPolyFillMode");
    t.num(hdc);
    const DeviceContext* dc = find_dc(hdc);
    return t.ret(dc ? dc->fill_mode : 0);
}

int SetROP2(HDC hdc, int fnDrawMode) {
    tav::trace::Call t("SetROP2");
    t.num(hdc).num(fnDrawMode);
    DeviceContext* dc = find_dc(hdc);
    if (!dc || fnDrawMode < R2_BLACK || fnDrawMode > R2_WHITE) return t.ret(0);
    return t.ret(std::exchange(dc->rop2, fnDrawMode));
}

int GetROP2(HDC hdc) {
    tav::trace::Call t("GetROP2");
    t.num(hdc);
    const DeviceContext* dc = find_dc(hdc);
    return t.ret(dc ? dc->rop2 : 0);
}

// The colour setters answer CLR_INVALID for a context that does not exist.
COLORREF SetTextColor(HDC hdc, COLORREF crColor) {
    tav::trace::Call t("SetTextColor");
    t.num(hdc).num(crColor);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(COLORREF{0xFFFFFFFF});
    return t.ret(std::exchange(dc->text_color, crColor));
}

COLORREF SetBkColor(HDC hdc, COLORREF crColor) {
    tav::trace::Call t("SetBkColor");
    t.num(hdc).num(crColor);
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return t.ret(COLORREF{0xFFFFFFFF});
    return t.ret(std::exchange(dc->bk_color, crColor));
}

int SetBkMode(HDC hdc, int iBkMode) {
    tav::trace::Call t("SetBkMode");
    t.num(hdc).num(iBkMode);
    DeviceContext* dc = find_dc(hdc);
    if (!dc || (iBkMode != TRANSPARENT && iBkMode != OPAQUE)) return t.ret(0);
    return t.ret(std::exchange(dc->bk_mode, iBkMode));
}
