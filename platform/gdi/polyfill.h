// Polygons: the scanline fill at pixel centres and the closed outline, drawn band by band.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "gdi/canvas.h"
#include "winapi.h"

namespace tav::gdi {

// Draws a polygon whose points are moved by `origin` onto the screen. With a `fill`, the pixels
// whose centres lie inside under `fill_mode` (ALTERNATE or WINDING) are filled; with a `pen`,
// the closed outline is drawn over the fill: every edge without its end point, which the next
// edge starts from, so that each vertex is drawn once, and a single pixel when every point is
// the same. Either may be null. Uses scratch storage that grows only when a polygon has more
// points than any before it.
// Whether a polygon that may reach this many bytes of rows has its long spans streamed past the
// cache (stream_pixels): its rows would not stay in the cache for long anyway. Below that, they
// are likely still in the cache from the polygons before, and ordinary stores are faster.
bool streams_polygon(int64_t reach_bytes);

void draw_polygon(Canvas& canvas, const POINT* pts, int n, Point origin, int fill_mode,
                  const Rop* fill, const LinePaint* pen);

}  // namespace tav::gdi
