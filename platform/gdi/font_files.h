// Which faces draw which style. The preferred faces are metric-compatible with the classic
// Windows outline fonts, so text keeps the widths that dialogs were laid out for. They are asked
// for by name (gdi/font_lookup.h) where the build has fontconfig; otherwise, and where tests
// name directories, font files are looked for by name in directories: the style's own faces,
// then a face that is nearly always installed. Pictures are the same on every machine that has
// the same faces.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/font_family.h"

namespace tav::gdi {

// A style is a family with a weight and a slant; this numbers them 0 .. kFontStyleCount - 1.
constexpr int kFontStyleCount = 12;
int font_style_index(FontFamily family, bool bold, bool italic);

// The family that a style asks for by name, as fontconfig names it ("Liberation Sans").
const char* preferred_family(FontFamily family);
// True when the family `found` has the widths of the preferred family: the preferred one, or
// another face made to the same metrics.
bool has_preferred_widths(FontFamily family, std::string_view found);

// The file names to try for a style, best first: the style's own faces, then the family's
// upright faces, then the sans face, so that a missing variant still draws text.
std::span<const char* const> font_file_names(int style);

// The built-in search list of a build without fontconfig: the directories that the build
// names, then the usual places; empty where faces are found by name.
std::vector<std::string> default_font_directories();

}  // namespace tav::gdi
