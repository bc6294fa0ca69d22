// A window's display contexts (GetDC and ReleaseDC are declared with the Windows calls), and
// where they draw: USER's answers to GDI about a window's place on the screen and in its
// top-level window's own pixels (gdi/for_user.h), given to GDI at start.
#pragma once

#include "gdi/for_user.h"

namespace tav::user {

// The screen pixels that drawing through a window may touch (gdi::WindowGeometryFn).
bool window_geometry(HWND hwnd, bool whole, Point* origin, ClipList* clip);

// Where drawing through a window lands in its top-level window's own pixels
// (gdi::OwnPixelsFn).
void own_pixels_place(HWND hwnd, bool whole, gdi::OwnPixelsPlace* own);

}  // namespace tav::user
