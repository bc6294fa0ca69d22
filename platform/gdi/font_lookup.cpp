#include "gdi/font_lookup.h"

#ifdef TAVELO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <string_view>

namespace tav::gdi {

#ifdef TAVELO_HAVE_FONTCONFIG

bool can_find_faces_by_name() { return true; }

namespace {

// fontconfig keeps the configuration it loads at its first call until FcFini; it is given back
// at the end of the process, so that nothing it holds counts as lost memory.
struct FontconfigUse {
    ~FontconfigUse() { FcFini(); }
};

// A request for outline faces of a family, weight and slant, with the system's rules applied:
// they add the faces with the same widths (and the generic families) behind the name asked
// for. Outline faces only: FreeType draws them hinted at every size that a dialog asks for.
FcPattern* request(const char* family, bool bold, bool italic) {
    static FontconfigUse in_use;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

const char* string_of(FcPattern* font, const char* object) {
    FcChar8* value = nullptr;
    return FcPatternGetString(font, object, 0, &value) == FcResultMatch
               ? reinterpret_cast<const char*>(value)
               : "";
}

int integer_of(FcPattern* font, const char* object, int otherwise) {
    int value = 0;
    return FcPatternGetInteger(font, object, 0, &value) == FcResultMatch ? value : otherwise;
}

// The face's file and names, when it is an outline face.
bool read_face(FcPattern* font, FoundFace* out) {
    FcBool scalable = FcFalse;
    if (*string_of(font, FC_FILE) == '\0' ||
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) {
        return false;
    }
    out->path = string_of(font, FC_FILE);
    out->index = integer_of(font, FC_INDEX, 0);
    out->family = string_of(font, FC_FAMILY);
    out->style = string_of(font, FC_STYLE);
    return true;
}

// A face of the generic kind's own: a family name that carries the kind's word, which the
// generic names lack without the system's rules ("DejaVu Sans", not "DejaVu Math TeX Gyre").
bool named_as(std::string_view family, GenericFamily kind) {
    const bool sans = family.find("Sans") != std::string_view::npos;
    const bool mono = family.find("Mono") != std::string_view::npos;
    switch (kind) {
        case GenericFamily::Sans: return sans && !mono;
        case GenericFamily::Serif: return family.find("Serif") != std::string_view::npos && !sans;
        case GenericFamily::Mono: return mono;
    }
    return false;
}

// The face has the weight, slant, width and spacing asked for: a regular weight is one from
// book to medium, so that neither a light nor a bold face stands in for it, and condensed and
// expanded faces would change every width.
bool has_style(FcPattern* font, GenericFamily kind, bool bold, bool italic) {
    const int weight = integer_of(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const bool weight_fits = bold ? weight >= FC_WEIGHT_DEMIBOLD
                                  : weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM;
    const bool slanted = integer_of(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    const bool slant_fits = slanted == italic;
    const bool width_fits = integer_of(font, FC_WIDTH, FC_WIDTH_NORMAL) == FC_WIDTH_NORMAL;
    const bool spacing_fits =
        (integer_of(font, FC_SPACING, FC_PROPORTIONAL) == FC_MONO) == (kind == GenericFamily::Mono);
    return weight_fits && slant_fits && width_fits && spacing_fits;
}

const char* generic_name(GenericFamily kind) {
    switch (kind) {
        case GenericFamily::Sans: return "sans-serif";
        case GenericFamily::Serif: return "serif";
        case GenericFamily::Mono: return "monospace";
    }
    return "sans-serif";
}

}  // namespace

bool find_face_by_name(const char* family, bool bold, bool italic, FoundFace* out) {
    FcPattern* pattern = request(family, bold, italic);
    if (!pattern) return false;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    const bool found = read_face(match, out);
    FcPatternDestroy(match);
    return found;
}

bool find_generic_face(GenericFamily kind, bool bold, bool italic, FoundFace* out) {
    FcPattern* pattern = request(generic_name(kind), bold, italic);
    if (!pattern) return false;
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) return false;
    // In fontconfig's order: first a face named for its kind, else any face of the style.
    bool found = false;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (int i = 0; i < sorted->nfont && !found; ++i) {
            FcPattern* font = sorted->fonts[i];
            found = has_style(font, kind, bold, italic) &&
                    (pass == 1 || named_as(string_of(font, FC_FAMILY), kind)) &&
                    read_face(font, out);
        }
    }
    FcFontSetDestroy(sorted);
    return found;
}

#else

bool can_find_faces_by_name() { return false; }

bool find_face_by_name(const char*, bool, bool, FoundFace*) { return false; }

bool find_generic_face(GenericFamily, bool, bool, FoundFace*) { return false; }

#endif

}  // namespace tav::gdi
