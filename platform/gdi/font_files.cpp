/*
 * Turns a family, weight and slant into what a font search needs. Family, weight and slant become
 * a style number, and that number selects a list of file names to try in order. Families also map
 * to the names used when faces are found by name. The tables are indexed by the numeric value of
 * FontFamily and by the style number, so the enum order, the rows and the numbering must change
 * together. The file name lists are constants, so what callers receive stays valid for the whole
 * run.
 */
#include "gdi/font_files.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gdi/font_lookup.h"
#include "kernel/cp1252.h"

namespace tav::gdi {
namespace {

// Two faces a style: Liberation first, DejaVu second. Variants are regular, bold, italic and
// bold italic.
constexpr const char* kFaces[3][4][2] = {
    {{"LiberationSans-Regular.ttf", "DejaVuSans.ttf"},
     {"LiberationSans-Bold.ttf", "DejaVuSans-Bold.ttf"},
     {"LiberationSans-Italic.ttf", "DejaVuSans-Oblique.ttf"},
     {"LiberationSans-BoldItalic.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {{"LiberationSerif-Regular.ttf", "DejaVuSerif.ttf"},
     {"LiberationSerif-Bold.ttf", "DejaVuSerif-Bold.ttf"},
     {"LiberationSerif-Italic.ttf", "DejaVuSerif-Italic.ttf"},
     {"LiberationSerif-BoldItalic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
    {{"LiberationMono-Regular.ttf", "DejaVuSansMono.ttf"},
     {"LiberationMono-Bold.ttf", "DejaVuSansMono-Bold.ttf"},
     {"LiberationMono-Italic.ttf", "DejaVuSansMono-Oblique.ttf"},
     {"LiberationMono-BoldItalic.ttf", "DejaVuSansMono-BoldOblique.ttf"}},
};

// Each family's preferred face and the faces made to the same widths, which may stand in for it.
constexpr const char* kFamilies[3][3] = {
    {"Liberation Sans", "Arimo", "Arial"},
    {"Liberation Serif", "Tinos", "Times New Roman"},
    {"Liberation Mono", "Cousine", "Courier New"},
};

constexpr size_t kNamesPerStyle = 6;  // own two, the family's upright two, the sans two

constexpr std::array<std::array<const char*, kNamesPerStyle>, kFontStyleCount> make_name_lists() {
    std::array<std::array<const char*, kNamesPerStyle>, kFontStyleCount> lists{};
    for (int style = 0; style < kFontStyleCount; ++style) {
        // Undoes font_style_index. Style 7 gives family 1 and variant 3, serif bold italic;
        // upright is then 1, so its list holds both serif bold italics, both serif bolds, then the
        // two regular sans files. For an upright style the second pair repeats the first.
        const int family = style / 4, variant = style % 4;
        const int upright = variant & 1;  // bold stays bold when the slant is missing
        auto& l = lists[static_cast<size_t>(style)];
        l = {kFaces[family][variant][0],
             kFaces[family][variant][1],
             kFaces[family][upright][0],
             kFaces[family][upright][1],
             kFaces[0][0][0],
             kFaces[0][0][1]};
    }
    return lists;
}

constexpr auto kNameLists = make_name_lists();

// Keeps the first occurrence, because position in the list is search priority.
void add_unique(std::vector<std::string>* dirs, std::string_view dir) {
    if (!dir.empty() && std::find(dirs->begin(), dirs->end(), dir) == dirs->end()) {
        dirs->emplace_back(dir);
    }
}

// Splits a list of directories joined by ';' or ':'.
void add_list(std::vector<std::string>* dirs, std::string_view list) {
    while (!list.empty()) {
        // Without a separator find_first_of returns npos, so both minimums stop at the end of the
        // list: "a;b" yields "a", then "b", and remove_prefix never passes the size.
        const size_t end = std::min(list.find_first_of(";:"), list.size());
        add_unique(dirs, list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
}

}  // namespace

const char* preferred_family(FontFamily family) {
    return kFamilies[static_cast<size_t>(family)][0];
}

bool has_preferred_widths(FontFamily family, std::string_view found) {
    for (const char* same_widths : kFamilies[static_cast<size_t>(family)]) {
        if (kernel::equal_ignoring_case(found, same_widths)) return true;
    }
    return false;
}

int font_style_index(FontFamily family, bool bold, bool italic) {
    // Bit 0 is bold and bit 1 is italic, matching the variant order of kFaces: mono bold italic is
    // 2 * 4 + 2 + 1 = 11.
    return static_cast<int>(family) * 4 + (italic ? 2 : 0) + (bold ? 1 : 0);
}

std::span<const char* const> font_file_names(int style) {
    return kNameLists[static_cast<size_t>(std::clamp(style, 0, kFontStyleCount - 1))];
}

std::vector<std::string> default_font_directories() {
    std::vector<std::string> dirs;
    if (can_find_faces_by_name()) return dirs;
#ifdef TAVELO_FONT_DIRS
    add_list(&dirs, TAVELO_FONT_DIRS);
#endif
#ifdef TAVELO_FONT_DIR
    add_list(&dirs, TAVELO_FONT_DIR);
#endif
    add_list(&dirs, "/usr/share/fonts/truetype/liberation;/usr/share/fonts/truetype/dejavu");
    return dirs;
}

}  // namespace tav::gdi
