#include "gdi/font_face.h"

#include "kernel/cp1252.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/diagnostics.h"
#include "gdi/font_files.h"
#include "gdi/font_lookup.h"

namespace tav::gdi {

// Design units of a face file, from which its cell at any pixel size follows. The defaults are
// the sans face's, which the fallback metrics keep when no font file opens.
struct FaceUnits {
    int units_per_em = 2048;
    int ascent = 1854;       // the cell above the baseline (the Windows ascent of the OS/2 table)
    int descent = 434;       // and below it
    int line_height = 2355;  // ascent + descent + line gap of the horizontal header
};

// One face file at one character height: the advance of each ANSI byte, measured when the face
// is opened, and each glyph's bitmap, rendered the first time the glyph is drawn.
class SizedFace {
public:
    SizedFace(int file, int char_height, FT_Face face);
    ~SizedFace();
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    int file() const { return file_; }
    int char_height() const { return char_height_; }
    int advance(uint8_t ansi) const { return advances_[ansi]; }
    bool has_face() const { return face_ != nullptr; }
    // How far the hinted descenders of g, j, p, q and y reach below the baseline; 0 without
    // a face.
    int descender_depth() const { return descender_depth_; }
    bool glyph(uint8_t ansi, GlyphBitmap* out);

    uint64_t last_use = 0;

private:
    struct Glyph {
        bool rendered = false;
        int16_t left = 0;
        int16_t top = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        size_t offset = 0;  // into bits_
    };

    void measure_fallback();
    void measure_face();
    void render(uint8_t ansi, Glyph* g);

    int file_;
    int char_height_;
    FT_Face face_;  // nullptr on fallback metrics
    int descender_depth_ = 0;
    std::array<int16_t, 256> advances_{};
    std::array<Glyph, 256> glyphs_{};
    std::vector<uint8_t> bits_;
};

namespace {

FT_ULong unicode_from_ansi(uint8_t ansi) { return kernel::unicode_from_ansi(ansi); }

// Crisp screen text: outlines hinted for monochrome output and rendered one bit a pixel.
constexpr FT_Int32 kMonoLoad = FT_LOAD_TARGET_MONO;

// Sizes beyond this are drawn at this size: a 16-bit program can ask for 32767-pixel letters.
constexpr int kMaxCharHeight = 255;
// Few sizes are ever in use at once: the dialog font, the system font, perhaps one more.
constexpr size_t kCacheCapacity = 8;

int ceil_div(int64_t a, int64_t b) { return static_cast<int>((a + b - 1) / b); }

struct FontFile {
    std::string path;
    int index = 0;  // of the face in a collection file
    bool opened = false;
    FaceUnits units;
};

// Everything FreeType: the library, the font files found so far, the faces open at each size.
struct Engine {
    FT_Library library = nullptr;
    bool library_failed = false;
    std::vector<std::string> dirs;                // empty: faces are found by name
    std::vector<FontFile> files;                  // every path tried, opened or not
    std::array<int, kFontStyleCount> style_file;  // index into files, or -1 when none opens
    std::vector<std::unique_ptr<SizedFace>> cache;
    uint64_t use_clock = 0;
    bool warned = false;

    Engine() : dirs(default_font_directories()) { style_file.fill(kUnresolved); }
    ~Engine() {
        cache.clear();
        if (library) FT_Done_FreeType(library);
    }

    static constexpr int kUnresolved = -2;
};

Engine& engine() {
    static Engine e;
    return e;
}

FT_Library library() {
    Engine& e = engine();
    if (!e.library && !e.library_failed) e.library_failed = FT_Init_FreeType(&e.library) != 0;
    return e.library;
}

FT_Face open_face(const FontFile& file) {
    FT_Library lib = library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, file.path.c_str(), file.index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

// The cell of the Windows metrics (the OS/2 table's ascent and descent), falling back to the
// horizontal header for a face without them.
FaceUnits units_of(FT_Face face) {
    FaceUnits u;
    u.units_per_em = std::max<int>(face->units_per_EM, 1);
    u.ascent = face->ascender;
    u.descent = -face->descender;
    u.line_height = face->height;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        u.ascent = os2->usWinAscent;
        u.descent = os2->usWinDescent;
    }
    return u;
}

// The file's index in the engine's list, opening it on first sight to read its units.
int file_index(const std::string& path, int face_index = 0) {
    Engine& e = engine();
    for (size_t i = 0; i < e.files.size(); ++i) {
        if (e.files[i].path == path && e.files[i].index == face_index) {
            return e.files[i].opened ? static_cast<int>(i) : -1;
        }
    }
    FontFile f{path, face_index, false, {}};
    if (FT_Face face = open_face(f)) {
        f.opened = true;
        f.units = units_of(face);
        FT_Done_Face(face);
    }
    e.files.push_back(f);
    return f.opened ? static_cast<int>(e.files.size() - 1) : -1;
}

// The style's weight and slant in words, for messages.
const char* style_words(int style) {
    constexpr const char* kWords[] = {"regular", "bold", "italic", "bold italic"};
    return kWords[style & 3];
}

GenericFamily generic_kind(FontFamily family) {
    switch (family) {
        case FontFamily::Serif: return GenericFamily::Serif;
        case FontFamily::Mono: return GenericFamily::Mono;
        case FontFamily::Sans: break;
    }
    return GenericFamily::Sans;
}

// The face that the system offers for a style's preferred family. When that family is not
// installed, a face of the same kind, weight and slant stands in for it (fontconfig's nearest
// match may be any face without the system's rules), and each face that stands in is named on
// stderr: its widths differ, so the dialogs' text may not fit their boxes.
int file_by_name(int style) {
    const auto family = static_cast<FontFamily>(style / 4);
    const bool bold = (style & 1) != 0;
    const bool italic = (style & 2) != 0;
    FoundFace found;
    if (!find_face_by_name(preferred_family(family), bold, italic, &found)) return -1;
    if (!has_preferred_widths(family, found.family)) {
        FoundFace generic;
        if (find_generic_face(generic_kind(family), bold, italic, &generic)) {
            found = generic;
        }
    }
    const int file = file_index(found.path, found.index);
    if (file >= 0 && !has_preferred_widths(family, found.family)) {
        std::fprintf(stderr,
                     "tavelo: the font %s (%s) is not installed (Debian: fonts-liberation); "
                     "drawing with %s (%s) from %s instead, whose widths differ, so text may "
                     "not fit\n",
                     diag::quoted(preferred_family(family)).c_str(), style_words(style),
                     diag::quoted(found.family).c_str(), found.style.c_str(),
                     diag::quoted(found.path).c_str());
    }
    return file;
}

// The first font file in the search directories that opens for a style.
int file_in_directories(int style) {
    for (const char* name : font_file_names(style)) {
        for (const std::string& dir : engine().dirs) {
            const int file = file_index(dir + "/" + name);
            if (file >= 0) return file;
        }
    }
    return -1;
}

// The font file of a style, looked for once; -1 when none opens, which is said once on stderr.
int file_for_style(int style) {
    Engine& e = engine();
    int& chosen = e.style_file[static_cast<size_t>(style)];
    if (chosen != Engine::kUnresolved) return chosen;
    chosen = e.dirs.empty() ? file_by_name(style) : file_in_directories(style);
    if (chosen >= 0) return chosen;
    if (!e.warned) {
        e.warned = true;
        std::fputs("tavelo: no font file could be opened; text is measured but not drawn\n",
                   stderr);
    }
    return chosen;
}

const FaceUnits& units_for(int file) {
    static const FaceUnits fallback;
    return file >= 0 ? engine().files[static_cast<size_t>(file)].units : fallback;
}

// The cell of a face at a character height, before any padding.
int natural_ascent(const FaceUnits& u, int ppem) {
    return ceil_div(int64_t{u.ascent} * ppem, u.units_per_em);
}
int natural_descent(const FaceUnits& u, int ppem) {
    return ceil_div(int64_t{u.descent} * ppem, u.units_per_em);
}
int natural_cell(const FaceUnits& u, int ppem) {
    return natural_ascent(u, ppem) + natural_descent(u, ppem);
}

// The character height that a CreateFont height asks of this face: a cell height gets the
// largest character height whose cell fits in it.
int char_height_for(const FaceUnits& u, int height) {
    if (height < 0) return std::clamp(-height, 1, kMaxCharHeight);
    if (height == 0) return -kDefaultFontHeight;
    const int64_t guess = int64_t{height} * u.units_per_em / std::max(u.ascent + u.descent, 1) + 1;
    int ppem = static_cast<int>(std::min<int64_t>(guess, kMaxCharHeight));
    while (ppem > 1 && natural_cell(u, ppem) > height) --ppem;
    return ppem;
}

SizedFace* sized_face(int file, int ppem) {
    Engine& e = engine();
    for (auto& f : e.cache) {
        if (f->file() == file && f->char_height() == ppem) {
            f->last_use = ++e.use_clock;
            return f.get();
        }
    }
    // A file that has gone since it was first opened leaves a face on fallback metrics.
    FT_Face face = file >= 0 ? open_face(e.files[static_cast<size_t>(file)]) : nullptr;
    if (e.cache.size() >= kCacheCapacity) {
        auto oldest = std::min_element(e.cache.begin(), e.cache.end(),
                                       [](auto& a, auto& b) { return a->last_use < b->last_use; });
        e.cache.erase(oldest);
    }
    e.cache.push_back(std::make_unique<SizedFace>(file, ppem, face));
    e.cache.back()->last_use = ++e.use_clock;
    return e.cache.back().get();
}

// The cell's height follows from the face's design; the baseline sits as high in it as the
// hinted descenders allow, which leaves the most room above the capitals for their accents.
FontMetrics metrics_for(const FaceUnits& u, int ppem, int min_cell, const SizedFace& face) {
    FontMetrics m;
    const int cell = natural_cell(u, ppem);
    m.char_height = ppem;
    m.descent = face.descender_depth() > 0 ? std::min(face.descender_depth(), cell - 1)
                                           : natural_descent(u, ppem);
    m.ascent = std::max(cell, min_cell) - m.descent;  // padding goes on top
    m.height = m.ascent + m.descent;
    m.internal_leading = std::max(m.height - ppem, 0);
    const int64_t em = u.units_per_em;
    const int line = static_cast<int>((int64_t{u.line_height} * ppem + em / 2) / em);
    m.external_leading = std::max(line - natural_cell(u, ppem), 0);
    for (int c = 0x20; c < 0x100; ++c) {
        m.max_char_width = std::max(m.max_char_width, face.advance(static_cast<uint8_t>(c)));
    }
    return m;
}

}  // namespace

SizedFace::SizedFace(int file, int char_height, FT_Face face)
    : file_(file), char_height_(char_height), face_(face) {
    if (face_ && FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(char_height_)) != 0) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    if (face_) {
        measure_face();
    } else {
        measure_fallback();
    }
}

SizedFace::~SizedFace() {
    if (face_) FT_Done_Face(face_);
}

// Without a face every character is a little over half the character height wide, about as
// wide as the sans face's average letter.
void SizedFace::measure_fallback() {
    advances_.fill(static_cast<int16_t>((char_height_ * 9 + 8) / 16));
}

void SizedFace::measure_face() {
    for (int c = 0; c < 256; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face_, unicode_from_ansi(static_cast<uint8_t>(c)));
        int advance = 0;
        if (FT_Load_Glyph(face_, index, kMonoLoad) == 0) {
            const FT_Glyph_Metrics& gm = face_->glyph->metrics;
            advance = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
            if (c != 0 && std::strchr("gjpqy", c)) {
                const int depth = static_cast<int>((gm.height - gm.horiBearingY + 63) >> 6);
                descender_depth_ = std::max(descender_depth_, depth);
            }
        }
        advances_[static_cast<size_t>(c)] = static_cast<int16_t>(std::clamp(advance, 0, 0x7FFF));
    }
}

void SizedFace::render(uint8_t ansi, Glyph* g) {
    g->rendered = true;
    const FT_UInt index = FT_Get_Char_Index(face_, unicode_from_ansi(ansi));
    if (FT_Load_Glyph(face_, index, kMonoLoad | FT_LOAD_RENDER) != 0) return;
    const FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
        return;
    }
    const FT_Bitmap& bm = slot->bitmap;
    g->left = static_cast<int16_t>(slot->bitmap_left);
    g->top = static_cast<int16_t>(slot->bitmap_top);
    g->width = static_cast<uint16_t>(bm.width);
    g->height = static_cast<uint16_t>(bm.rows);
    g->offset = bits_.size();
    for (unsigned y = 0; y < bm.rows; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (unsigned x = 0; x < bm.width; ++x) {
            const bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0
                                 : row[x] >= 128;
            bits_.push_back(ink ? 1 : 0);
        }
    }
}

bool SizedFace::glyph(uint8_t ansi, GlyphBitmap* out) {
    if (!face_) return false;
    Glyph& g = glyphs_[ansi];
    if (!g.rendered) render(ansi, &g);
    *out = {g.left, g.top, g.width, g.height, bits_.data() + g.offset};
    return true;
}

int ResolvedFont::advance(uint8_t ansi) const { return face_->advance(ansi); }

bool ResolvedFont::drawable() const { return face_->has_face(); }

bool ResolvedFont::glyph(uint8_t ansi, GlyphBitmap* out) const { return face_->glyph(ansi, out); }

bool resolve_font(const FontRequest& request, ResolvedFont* out) {
    const int file = file_for_style(font_style_index(request.family, request.bold, request.italic));
    const FaceUnits& units = units_for(file);
    const int ppem = char_height_for(units, request.height);
    SizedFace* face = sized_face(file, ppem);
    out->face_ = face;
    out->metrics_ = metrics_for(units_for(face->file()), ppem, request.min_cell, *face);
    out->metrics_.ave_char_width = letter_average_width(*out);
    return true;
}

bool resolve_font(HFONT font, ResolvedFont* out) {
    FontRequest request;
    return font_request(font, &request) && resolve_font(request, out);
}

void set_font_directories(const std::vector<std::string>& dirs) {
    Engine& e = engine();
    e.cache.clear();
    e.files.clear();
    e.style_file.fill(Engine::kUnresolved);
    e.dirs = dirs.empty() ? default_font_directories() : dirs;
    e.warned = false;
}

int letter_average_width(const ResolvedFont& font) {
    int total = 0;
    for (int c = 'A'; c <= 'Z'; ++c) {
        total += font.advance(static_cast<uint8_t>(c)) +
                 font.advance(static_cast<uint8_t>(c - 'A' + 'a'));
    }
    return (total / 26 + 1) / 2;
}

}  // namespace tav::gdi
