// Control text: mnemonic prefixes and word wrap over the shared text primitive.
#include "gdi/font_layout.h"

#include <cstring>

#include "gdi/dc.h"
#include "gdi/font_render.h"
#include "gdi/framebuffer.h"
#include "gdi/objects.h"

namespace tav::gdi {
namespace {

struct Line {
    int begin = 0;
    int end = 0;   // the drawn part is [begin, end)
    int next = 0;  // where the following line begins
};

bool is_blank(uint8_t c) { return c == ' '; }
bool is_line_feed(uint8_t c) { return c == '\n' || c == '\r'; }

// Past a line feed; "\r\n" counts as one.
int after_line_feed(const TextSpan& s, const SpanChar& c) {
    if (c.ansi == '\r' && c.next < s.len && s.text[c.next] == '\n') return c.next + 1;
    return c.next;
}

int skip_blanks(const TextSpan& s, int i) {
    SpanChar c;
    while (span_char_at(s, i, &c) && is_blank(c.ansi)) i = c.next;
    return i;
}

// The end of the next word from `i` (its leading blanks, then its letters), and its width.
int word_end(const ResolvedFont& font, const TextSpan& s, int i, int* width) {
    SpanChar c;
    *width = 0;
    bool letters = false;
    while (span_char_at(s, i, &c) && !is_line_feed(c.ansi)) {
        if (is_blank(c.ansi) && letters) break;
        letters = letters || !is_blank(c.ansi);
        *width += font.advance(c.ansi);
        i = c.next;
    }
    return i;
}

// As many characters from `i` as fit in `room`, and at least one, so that every line moves on.
int fitting_chars(const ResolvedFont& font, const TextSpan& s, int i, int room) {
    SpanChar c;
    int width = 0;
    bool first = true;
    while (span_char_at(s, i, &c) && !is_line_feed(c.ansi)) {
        width += font.advance(c.ansi);
        if (width > room && !first) break;
        first = false;
        i = c.next;
    }
    return i;
}

// The line that starts at `begin`: whole words while they fit in `width`.
Line next_line(const ResolvedFont& font, const TextSpan& s, int begin, int width) {
    int used = 0;
    int i = begin;
    SpanChar c;
    while (span_char_at(s, i, &c)) {
        if (is_line_feed(c.ansi)) return {begin, i, after_line_feed(s, c)};
        int word_width = 0;
        const int end = word_end(font, s, i, &word_width);
        if (used + word_width <= width) {
            used += word_width;
            i = end;
            continue;
        }
        if (i == begin) {  // a word longer than the line
            const int cut = fitting_chars(font, s, i, width);
            return {begin, cut, cut};
        }
        return {begin, i, skip_blanks(s, i)};
    }
    return {begin, i, s.len};
}

bool context_font(HDC hdc, const DeviceContext** dc, ResolvedFont* font) {
    *dc = find_dc(hdc);
    return *dc && resolve_dc_font(**dc, font);
}

TextSpan span_of(const char* text, bool prefix) {
    return {text, text ? static_cast<int>(std::strlen(text)) : 0, prefix};
}

// A font handle's font, or the system font's for a handle that names none.
ResolvedFont font_or_system(HFONT font) {
    ResolvedFont f;
    if (!resolve_font(font, &f)) resolve_font(static_cast<HFONT>(stock_object(SYSTEM_FONT)), &f);
    return f;
}

}  // namespace

int dialog_base_width(HFONT font) { return letter_average_width(font_or_system(font)); }

int font_height(HFONT font) { return font_or_system(font).metrics().height; }

void draw_prefixed_text(HDC hdc, int x, int y, const char* text, bool show_prefix) {
    const DeviceContext* dc;
    ResolvedFont font;
    if (!context_font(hdc, &dc, &font)) return;
    draw_through(*dc, [&](Framebuffer& fb, const DeviceContext& d) {
        draw_span(fb, d, font, coord16(x) + d.origin.x, coord16(y) + d.origin.y,
                  span_of(text, show_prefix), fb.bounds());
    });
}

int prefixed_text_width(HDC hdc, const char* text, bool show_prefix) {
    const DeviceContext* dc;
    ResolvedFont font;
    if (!context_font(hdc, &dc, &font)) return 0;
    return span_width(font, span_of(text, show_prefix));
}

void draw_wrapped_text(HDC hdc, const Rect& box, const char* text, bool show_prefix) {
    const DeviceContext* dc;
    ResolvedFont font;
    if (!context_font(hdc, &dc, &font) || box.empty()) return;
    const TextSpan all = span_of(text, show_prefix);
    const int cell = font.metrics().height;
    draw_through(*dc, [&](Framebuffer& fb, const DeviceContext& d) {
        const Rect placed = box.offset(d.origin.x, d.origin.y);
        int top = placed.top;
        for (int i = 0; i < all.len && top < placed.bottom; top += cell) {
            const Line line = next_line(font, all, i, box.width());
            const TextSpan drawn{all.text + line.begin, line.end - line.begin, show_prefix};
            draw_span(fb, d, font, placed.left, top, drawn, placed);
            i = line.next;
        }
    });
}

int wrapped_text_height(HDC hdc, int width, const char* text, bool show_prefix) {
    const DeviceContext* dc;
    ResolvedFont font;
    if (!context_font(hdc, &dc, &font)) return 0;
    const TextSpan all = span_of(text, show_prefix);
    int lines = 0;
    for (int i = 0; i < all.len; ++lines) i = next_line(font, all, i, width).next;
    return lines * font.metrics().height;
}

}  // namespace tav::gdi
