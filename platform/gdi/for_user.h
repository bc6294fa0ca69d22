// GDI's interface for USER, beyond the Windows calls: how a display context learns its window's
// place on the screen and in the window's own pixels, and the pool of common contexts that
// USER's GetDC, BeginPaint and its own drawing (frames, controls) take theirs from.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "winapi.h"

namespace tav::gdi {

// USER answers for a window: the screen position of its client area's origin, and the screen
// pixels that drawing through it may touch (the client area, or the whole window for `whole`,
// less whatever lies above it). False when the handle names no window.
using WindowGeometryFn = bool (*)(HWND hwnd, bool whole, Point* origin, ClipList* clip);
void set_window_geometry(WindowGeometryFn fn);

// USER answers, for a window whose top-level window keeps pixels of its own (window_pixels.h),
// where drawing through it lands in them; it leaves `own->window` 0 for one that keeps none.
// Without an answerer, every context draws on the screen only.
struct OwnPixelsPlace;
using OwnPixelsFn = void (*)(HWND hwnd, bool whole, OwnPixelsPlace* own);
void set_own_pixels_place(OwnPixelsFn fn);

// A common context from the pool, for a window's client area or, with `whole`, the whole window
// frame included (the platform's non-client painting); 0 when the pool is used up or the window
// does not exist. The context comes with fresh attributes. USER's GetDC and ReleaseDC are these
// calls with the trace; a context is given back only by the window it was got for.
HDC get_dc(HWND hwnd, bool whole);
bool release_dc(HWND hwnd, HDC hdc);

// Resets every GDI object and context: the state of a fresh start (tests).
void reset();

}  // namespace tav::gdi

namespace tav::gdi {

// Narrows a context's clip to a screen rectangle (BeginPaint's update area), on the screen and
// in its window's own pixels.
void intersect_dc_clip(HDC hdc, const Rect& screen_rect);

}  // namespace tav::gdi
