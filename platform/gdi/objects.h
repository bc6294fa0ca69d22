// GDI's drawing objects: pens, brushes and fonts, stock and created, behind 16-bit handles.
// Each kind of object has a handle range of its own, so a pen handle is never taken for a brush;
// a handle also carries a generation count, so a deleted object's handle stays invalid for a
// long while after its slot has been reused.
#pragma once

#include <cstdint>

#include "winapi.h"

namespace tav::gdi {

enum class PenStyle : uint8_t { Solid, Dot, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;       // as created; every pen is drawn 1 pixel wide
    uint32_t pixel = 0;  // 0x00RRGGBB
};

struct Brush {
    bool hollow = false;  // NULL_BRUSH: draws nothing
    uint32_t pixel = 0;   // 0x00RRGGBB
};

// The objects behind handles; nullptr when the handle names no object of that kind.
const Pen* find_pen(HGDIOBJ handle);
const Brush* find_brush(HGDIOBJ handle);
bool is_font(HGDIOBJ handle);

// Fonts are made by the text code, which keeps its own record of each one: `payload` is that
// record's number. The stock fonts carry their stock id (OEM_FIXED_FONT ... SYSTEM_FIXED_FONT).
HFONT create_font_object(int payload);
bool font_payload(HFONT handle, int* payload);

// The stock object with this GetStockObject id, untraced; 0 for an id that names none.
HGDIOBJ stock_object(int id);
bool is_stock_object(HGDIOBJ handle);

// How many objects have been asked for since the process started (stock objects are not
// counted, a request that found the table full is); deleting or resetting objects does not
// lower it. The benchmarks check that a tick makes none.
uint64_t created_object_count();

// Deletes every created object; the stock objects stay.
void reset_objects();

// The contexts tell the table what they select and let go of, so that DeleteObject can refuse
// an object that a live context still holds without asking the contexts. Stock objects and
// handles that name no object are not counted.
void count_selection(HGDIOBJ handle);
void count_release(HGDIOBJ handle);

}  // namespace tav::gdi
