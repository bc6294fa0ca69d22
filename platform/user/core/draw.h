// Small drawing helpers for the platform's own painting (frames, controls), in the coordinates of
// the context they are given. They go through the same GDI calls as the module's drawing.
#pragma once

#include "base/geometry.h"
#include "winapi.h"

namespace tav::user::draw {

void fill(HDC dc, const Rect& r, COLORREF color);
// A one-pixel outline along the inside of `r`.
void frame(HDC dc, const Rect& r, COLORREF color);
void hline(HDC dc, int x1, int x2, int y, COLORREF color);
void vline(HDC dc, int x, int y1, int y2, COLORREF color);
// A raised (or, with `pressed`, sunken) edge of `depth` pixels inside `r`.
void bevel(HDC dc, const Rect& r, int depth, bool pressed);
// Inverts every pixel of `r` (a blinking thumb).
void invert(HDC dc, const Rect& r);
// The dotted focus rectangle: every other pixel along the inside of `r` inverted, so that
// drawing it twice leaves the pixels as they were.
void focus_rect(HDC dc, const Rect& r);

}  // namespace tav::user::draw
