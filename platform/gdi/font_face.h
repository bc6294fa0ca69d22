// Outline fonts through FreeType: finds the font file for a request, opens it at a pixel size,
// and answers the cell metrics, the advance of every ANSI character and its monochrome, hinted
// glyph bitmap. Opened faces and rendered bitmaps are cached, so repeated text renders nothing
// again. Without any font file the fonts keep working on fixed fallback metrics and draw no ink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/font_family.h"

namespace tav::gdi {

// The cell and widths of a font at its size, in pixels, as GetTextMetrics reports them.
struct FontMetrics {
    int char_height = 0;  // the em: the height that a negative CreateFont height asks for
    int height = 0;       // the cell: ascent + descent
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int ave_char_width = 0;
    int max_char_width = 0;
};

// One character's ink: `width` x `height` bytes, 1 where the glyph has ink, placed `left` pixels
// right of the pen and with its top row `top` pixels above the baseline.
struct GlyphBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

class SizedFace;

// A font request resolved to a face and a pixel size. It stays valid until the next call of
// resolve_font, which may evict its face from the cache.
class ResolvedFont {
public:
    const FontMetrics& metrics() const { return metrics_; }
    int advance(uint8_t ansi) const;
    // False on the fallback metrics, when no font file could be opened: nothing is drawn.
    bool drawable() const;
    // The glyph of one character; false when there is none to draw (no font file).
    bool glyph(uint8_t ansi, GlyphBitmap* out) const;

private:
    friend bool resolve_font(const FontRequest&, ResolvedFont*);
    SizedFace* face_ = nullptr;
    FontMetrics metrics_;
};

// Resolves a request; false only when the request cannot be met at all (never in practice:
// without a font file the fallback metrics answer).
bool resolve_font(const FontRequest& request, ResolvedFont* out);
// The same for a font handle; false when the handle names no font.
bool resolve_font(HFONT font, ResolvedFont* out);

// Where font files are looked for, in order, in place of the faces found by name (or of the
// built-in list, in a build without fontconfig); closes every open face so that the next request
// searches again. An empty list restores the built-in way.
void set_font_directories(const std::vector<std::string>& dirs);

// The average width that both tmAveCharWidth and the dialog units use: the average advance of
// the 52 letters A-Z and a-z, rounded to the nearest pixel.
int letter_average_width(const ResolvedFont& font);

}  // namespace tav::gdi
