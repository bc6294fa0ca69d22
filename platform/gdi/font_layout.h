// What USER's dialog manager and controls need of the text code beyond the Windows calls: the
// sizes that dialog units follow from, and control text with mnemonic prefixes and word wrap.
// None of these calls is traced: they are the platform's own drawing. Coordinates are logical,
// as in TextOut; each call draws in the context's font, colours and background mode.
#pragma once

#include "base/geometry.h"
#include "winapi.h"

namespace tav::gdi {

// The horizontal dialog base unit of a font: the average advance of the 52 letters A-Z and
// a-z, rounded. A handle that names no font counts as the system font.
int dialog_base_width(HFONT font);
// The font's cell height, which is also the vertical dialog base unit.
int font_height(HFONT font);

// Text in a control. With `show_prefix` a single '&' is not drawn but underlines the character
// after it (a 1-pixel line one row below the baseline, as wide as the character) and "&&" draws
// one '&'; without it (SS_NOPREFIX) the text is drawn as it is.
void draw_prefixed_text(HDC hdc, int x, int y, const char* text, bool show_prefix);
// The width of the text as draw_prefixed_text draws it; its height is the font's cell.
int prefixed_text_width(HDC hdc, const char* text, bool show_prefix);

// Left-aligned text broken into lines that fit the box's width (a static control's SS_LEFT):
// lines break at blanks, a word longer than a line breaks at the box's edge, a line feed starts
// a new line, and lines follow one cell height apart. Nothing is drawn outside the box.
void draw_wrapped_text(HDC hdc, const Rect& box, const char* text, bool show_prefix);
// The height that the wrapped text takes in a box of this width: its lines times the cell.
int wrapped_text_height(HDC hdc, int width, const char* text, bool show_prefix);

}  // namespace tav::gdi
