#include "gdi/font_lookup.h"

#ifdef TAVELO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tav::gdi {

#ifdef TAVELO_HAVE_FONTCONFIG

bool can_find_faces_by_name() { return true; }

namespace {

// fontconfig keeps the configuration it loads at its first call until FcFini; it is given back
// at the end of the process, so that nothing it holds counts as lost memory.
struct FontconfigUse {
    ~FontconfigUse() { FcFini(); }
};

}  // namespace

bool find_face_by_name(const char* family, bool bold, bool italic, FoundFace* out) {
    static FontconfigUse in_use;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Outline faces only: FreeType draws them hinted at every size that a dialog asks for.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The system's rules add the faces with the same widths (and the generic families) behind
    // the name asked for, so the match is the nearest installed face.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* found_family = nullptr;
    FcBool scalable = FcFalse;
    int index = 0;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                       FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch &&
                       scalable;
    if (found) {
        out->path = reinterpret_cast<const char*>(file);
        out->index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
        out->family = FcPatternGetString(match, FC_FAMILY, 0, &found_family) == FcResultMatch
                          ? reinterpret_cast<const char*>(found_family)
                          : "";
    }
    FcPatternDestroy(match);
    return found;
}

#else

bool can_find_faces_by_name() { return false; }

bool find_face_by_name(const char*, bool, bool, FoundFace*) { return false; }

#endif

}  // namespace tav::gdi
