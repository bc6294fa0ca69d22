// Display contexts: a small fixed pool of common contexts, each with its window's place on the
// screen, the screen pixels it may write, and the drawing attributes that the module selects.
// Text drawing and USER's painting reach the contexts through this header.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "winapi.h"

namespace tav::gdi {

struct DeviceContext {
    HWND hwnd = 0;
    bool whole = false;  // the whole window, frame included (get_window_dc)
    Point origin;        // screen position of logical (0, 0)
    ClipList clip;       // screen pixels that drawing may write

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

// The pool's size: how many contexts may be held at once.
constexpr int kContextPoolSize = 16;

// Coordinates as a 16-bit Windows receives them: every coordinate argument is a 16-bit value.
inline int coord16(int value) { return static_cast<int16_t>(value); }

}  // namespace tav::gdi
