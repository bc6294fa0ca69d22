// The one text primitive that TextOut and the controls' text share: measuring and drawing a run
// of ANSI characters in a context's font, colours and background mode, optionally reading '&'
// as the mnemonic prefix. Coordinates here are screen pixels; nothing here allocates once the
// font's glyphs have been rendered.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "gdi/dc.h"
#include "gdi/font_face.h"

namespace tav::gdi {

// `len` bytes of text. With `prefix`, a single '&' is not drawn but underlines the character
// after it, and "&&" draws one '&'.
struct TextSpan {
    const char* text = nullptr;
    int len = 0;
    bool prefix = false;
};

// One drawn character of a span, and where the next begins.
struct SpanChar {
    uint8_t ansi = 0;
    bool underlined = false;
    int next = 0;  // index into the span's text after this character
};

// The drawn character that starts at index `i` of the span, skipping a prefix '&'; false at
// the end of the span (a lone '&' at its end draws nothing).
bool span_char_at(const TextSpan& span, int i, SpanChar* out);

// The width of the span as drawn; its height is the font's cell.
int span_width(const ResolvedFont& font, const TextSpan& span);

// Draws the span into `pixels` (the screen, or a window's own) with its cell's top-left corner at
// (x, y) there, through the context's clip and within `limit`: an opaque background fills the
// cell box first; the glyphs are drawn in the text colour, whatever the drawing mode.
void draw_span(Framebuffer& pixels, const DeviceContext& dc, const ResolvedFont& font, int x, int y,
               const TextSpan& span, const Rect& limit);

// The font selected into a context; the system font for one that has none.
bool resolve_dc_font(const DeviceContext& dc, ResolvedFont* font);

}  // namespace tav::gdi
