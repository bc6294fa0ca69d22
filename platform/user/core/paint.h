// Invalid areas, WM_PAINT, BeginPaint / EndPaint, and when a window's frame (its borders and
// caption bar) is painted; the painting itself is the non-client part's (nonclient/frame.cpp).
#pragma once

#include "window.h"

namespace tav::user {

// Marks screen pixels for repainting in every visible window they touch below `above` (or in
// all windows when `above` is 0): windows uncovered by a hide, a move or a destruction.
void expose(const Rect& area, HWND above);
void invalidate(Window* w, const Rect& screen_area, bool erase, bool frame);
// Marks only the frame and caption for repainting (activation, a new caption).
void invalidate_frame(Window* w);

// The first window, topmost first and parents before children, that waits for WM_PAINT.
HWND window_needing_paint(HWND filter);
// Paints a window's frame and caption when they are out of date.
void paint_frame_if_needed(Window* w);
// What paints a frame and caption, handed over at start by the floor above that draws them;
// without one, frames are marked painted and left as they are.
using FramePainter = void (*)(Window* w);
void set_frame_painter(FramePainter painter);
// Saves the screen under a window that keeps the pixels beneath it (CS_SAVEBITS), and puts them
// back when it goes away.
void save_bits_under(Window* w);
void restore_bits_under(Window* w);
void drop_saved_bits(HWND hwnd);
void reset_paint();

}  // namespace tav::user
