/*
 * Measures and draws a run of characters through one walker, span_char_at, so the measured width
 * and the drawn pen positions agree. Drawing first measures the run to get its cell box, narrows
 * the canvas to the context's clip and the caller's limit, paints the background if it is opaque,
 * then moves a pen from glyph to glyph. The caller resolves the font beforehand.
 */
#include "gdi/font_render.h"

#include <algorithm>
#include <cstddef>

#include "gdi/framebuffer.h"
#include "gdi/objects.h"
#include "gdi/canvas.h"

namespace tav::gdi {
namespace {

// Draws the glyph's ink rows as spans, so that each stretch of ink is one clipped fill.
void draw_glyph(Canvas& canvas, const GlyphBitmap& g, int pen_x, int baseline, const Rop& rop) {
    const Rect& visible = canvas.bounds();
    const int left = pen_x + g.left;
    const int top = baseline - g.top;
    // Rows outside the canvas are skipped here: with the glyph's top at -3 and the visible top at
    // 0, drawing starts at row 3. A glyph wholly outside leaves an empty range.
    const int first_row = std::max(0, visible.top - top);
    const int last_row = std::min(g.height, visible.bottom - top);
    for (int row = first_row; row < last_row; ++row) {
        const uint8_t* ink = g.pixels + static_cast<std::ptrdiff_t>(row) * g.width;
        for (int x = 0; x < g.width;) {
            if (!ink[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < g.width && ink[x]) ++x;
            canvas.span(top + row, left + start, left + x, rop);
        }
    }
}

}  // namespace

// For "&File" index 0 yields 'F', underlined, with next = 2. When it returns false, `out` is left
// untouched.
bool span_char_at(const TextSpan& span, int i, SpanChar* out) {
    if (i >= span.len) return false;
    bool underlined = false;
    if (span.prefix && span.text[i] == '&') {
        if (i + 1 >= span.len) return false;
        if (span.text[i + 1] != '&') underlined = true;
        ++i;  // "&&" draws the second '&'; "&x" draws x underlined
    }
    *out = {static_cast<uint8_t>(span.text[i]), underlined, i + 1};
    return true;
}

int span_width(const ResolvedFont& font, const TextSpan& span) {
    int width = 0;
    SpanChar c;
    for (int i = 0; span_char_at(span, i, &c); i = c.next) width += font.advance(c.ansi);
    return width;
}

void draw_span(Framebuffer& pixels, const DeviceContext& dc, const ResolvedFont& font, int x, int y,
               const TextSpan& span, const Rect& limit) {
    if (!font.drawable() || span.len <= 0) return;
    const FontMetrics& m = font.metrics();
    const Rect box{x, y, x + span_width(font, span), y + m.height};
    Canvas canvas(pixels, dc.clip, intersect(box, limit));
    if (canvas.empty()) return;
    // The background goes down before the ink, which it would otherwise cover.
    if (dc.bk_mode == OPAQUE) {
        const Rop fill = copy_rop(pixel_from_colorref(dc.bk_color));
        for (int row = canvas.bounds().top; row < canvas.bounds().bottom; ++row) {
            canvas.span(row, box.left, box.right, fill);
        }
    }
    const Rop ink = copy_rop(pixel_from_colorref(dc.text_color));
    const int baseline = y + m.ascent;
    int pen = x;
    SpanChar c;
    for (int i = 0; span_char_at(span, i, &c); i = c.next) {
        GlyphBitmap g;
        if (font.glyph(c.ansi, &g)) draw_glyph(canvas, g, pen, baseline, ink);
        // The pen advances even when no glyph was drawn, as span_width counts every character.
        const int advance = font.advance(c.ansi);
        if (c.underlined) canvas.span(baseline + 1, pen, pen + advance, ink);
        pen += advance;
    }
}

bool resolve_dc_font(const DeviceContext& dc, ResolvedFont* font) {
    return resolve_font(dc.font, font) ||
           resolve_font(static_cast<HFONT>(stock_object(SYSTEM_FONT)), font);
}

}  // namespace tav::gdi
