// Which font files draw which style, and where they are looked for. The preferred faces are
// metric-compatible with the classic Windows outline fonts, so text keeps the widths that
// dialogs were laid out for; the second choice of each style is a face that is nearly always
// installed. Pictures are the same on every machine that has the same faces.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "gdi/font_family.h"

namespace tav::gdi {

// A style is a family with a weight and a slant; this numbers them 0 .. kFontStyleCount - 1.
constexpr int kFontStyleCount = 12;
int font_style_index(FontFamily family, bool bold, bool italic);

// The file names to try for a style, best first: the style's own faces, then the family's
// upright faces, then the sans face, so that a missing variant still draws text.
std::span<const char* const> font_file_names(int style);

// The built-in search list: the directories that the build names, then the usual places.
std::vector<std::string> default_font_directories();

}  // namespace tav::gdi
