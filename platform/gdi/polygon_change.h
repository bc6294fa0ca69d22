// Drawing a polygon as its change from the polygon drawn before it. The saver draws each of its
// polygons over the last one, which differs from it by a few pixels along every edge: where
// the last one's fill and outline are still on the screen as they were drawn, only the pixels
// that the new polygon changes need writing, some fifty times fewer than it covers.
#pragma once

#include "base/geometry.h"
#include "gdi/canvas.h"
#include "gdi/framebuffer.h"
#include "winapi.h"

namespace tav::gdi {

// Draws a polygon that fills with one constant colour under ALTERNATE, outlined by a solid pen
// or not at all, through a canvas of one rectangle, `clip` being the whole clip rectangle on
// the screen. When the polygon drawn last through here had the same colours and clip and no
// framebuffer has been written since (note_polygon_drawn), only the change from it is drawn;
// otherwise the whole polygon. False when the polygon is not of this kind, having drawn
// nothing: the caller draws it.
bool draw_polygon_change(Canvas& canvas, const Rect& clip, const POINT* pts, int n, Point origin,
                         int fill_mode, const Rop& fill, const LinePaint* pen);

// To be called once a polygon's canvas has marked what it wrote, with whether it was drawn by
// draw_polygon_change: its picture is then the one that the next polygon may change.
void note_polygon_drawn(bool by_change);

}  // namespace tav::gdi
