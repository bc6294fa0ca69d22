// What a font handle asks for: a family, a weight, a slant and a size, in the terms that
// CreateFont uses. A created font's whole request fits in the number that the object table keeps
// for it, so a font needs no record of its own and deleting its handle frees everything.
#pragma once

#include <cstdint>

#include "winapi.h"

namespace tav::gdi {

enum class FontFamily : uint8_t { Sans, Serif, Mono };

struct FontRequest {
    FontFamily family = FontFamily::Sans;
    bool bold = false;
    bool italic = false;
    // As CreateFont takes it: below 0 the character (em) height in pixels, above 0 the cell
    // height, 0 for the default size.
    int height = 0;
    // A cell at least this high: the stock fonts copy the cell of the classic screen fonts even
    // where the outline font's own cell at that character height is a pixel lower.
    int min_cell = 0;
};

// The size of height 0, which is that of the system font: a character height of 13 pixels in a
// 16-pixel cell, the cell of the classic VGA system font.
constexpr int kDefaultFontHeight = -13;
constexpr int kDefaultFontCell = 16;

// The family that a face name stands for; unknown names get the sans face, as Windows substitutes
// a font of its own for a face it does not have.
FontFamily family_for_face(const char* face);

// Weights from FW_SEMIBOLD (600) up are drawn bold.
constexpr int kBoldWeight = 600;

// The number that the object table keeps for a created font, and back. Stock fonts keep their
// stock id, which never looks like a created font's number.
int encode_font_request(const FontRequest& request);

// The request behind a font handle, stock or created; false when the handle names no font.
bool font_request(HFONT font, FontRequest* request);

}  // namespace tav::gdi
