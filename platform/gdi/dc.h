// Display contexts: a small fixed pool of common contexts, each with its window's place on the
// screen, the screen pixels it may write, and the drawing attributes that the module selects.
// Text drawing and USER's painting reach the contexts through this header.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "gdi/framebuffer.h"
#include "gdi/window_pixels.h"
#include "winapi.h"

namespace tav::gdi {

// Where drawing through a context also lands in its top-level window's own pixels
// (window_pixels.h), in their coordinates; `window` 0 for a context that draws on the screen only.
struct OwnPixelsPlace {
    uint16_t window = 0;
    int width = 0;  // the size of the window's own pixels
    int height = 0;
    Point origin;   // where logical (0, 0) lies in them
    ClipList clip;  // what drawing may write there: as on the screen, but for the windows
                    // above and the screen's edges
};

struct DeviceContext {
    HWND hwnd = 0;
    bool whole = false;  // the whole window, frame included (get_window_dc)
    Point origin;        // screen position of logical (0, 0)
    ClipList clip;       // screen pixels that drawing may write
    OwnPixelsPlace own;

    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    int fill_mode = ALTERNATE;
    int rop2 = R2_COPYPEN;
    COLORREF text_color = 0;
    COLORREF bk_color = 0;
    int bk_mode = OPAQUE;
    POINT position{0, 0};  // logical, for MoveTo and LineTo
};

// The live context behind a handle; nullptr for a handle that names none (never issued, or
// released since).
DeviceContext* find_dc(HDC hdc);

// Draws once more on the context's window's own pixels, when it keeps them: calls
// draw(pixels, context) with a copy of the context whose origin and clip are theirs.
template <class Draw>
void draw_own(const DeviceContext& dc, Draw&& draw) {
    if (dc.own.window == 0) return;
    Framebuffer* own = window_pixels(dc.own.window);
    if (!own) return;
    DeviceContext local = dc;
    local.origin = dc.own.origin;
    local.clip = dc.own.clip;
    draw(*own, static_cast<const DeviceContext&>(local));
}

// Draws through the context on the screen, and on its window's own pixels when it keeps them.
template <class Draw>
void draw_through(const DeviceContext& dc, Draw&& draw) {
    draw(screen(), dc);
    draw_own(dc, draw);
}

// The pool's size: how many contexts may be held at once.
constexpr int kContextPoolSize = 16;

// Coordinates as a 16-bit Windows receives them: every coordinate argument is a 16-bit value.
inline int coord16(int value) { return static_cast<int16_t>(value); }

}  // namespace tav::gdi
