#include "gdi/font_family.h"

#include "gdi/objects.h"
#include "kernel/cp1252.h"

namespace tav::gdi {
namespace {

// A created font's number: this flag, the height as a 16-bit value in the low bits, then the
// family, the weight and the slant.
constexpr int kCreatedFlag = 1 << 30;
constexpr int kFamilyShift = 16;
constexpr int kBoldBit = 1 << 18;
constexpr int kItalicBit = 1 << 19;

struct FaceName {
    const char* name;
    FontFamily family;
};

// The faces that Windows 3.1 programs ask for by name, with the family that draws each.
constexpr FaceName kFaceNames[] = {
    {"MS Sans Serif", FontFamily::Sans},    {"Helv", FontFamily::Sans},
    {"Helvetica", FontFamily::Sans},        {"Arial", FontFamily::Sans},
    {"System", FontFamily::Sans},           {"Small Fonts", FontFamily::Sans},
    {"MS Serif", FontFamily::Serif},        {"Tms Rmn", FontFamily::Serif},
    {"Times New Roman", FontFamily::Serif}, {"Times", FontFamily::Serif},
    {"Roman", FontFamily::Serif},           {"Courier", FontFamily::Mono},
    {"Courier New", FontFamily::Mono},      {"Fixedsys", FontFamily::Mono},
    {"Terminal", FontFamily::Mono},
};

// The stock fonts after the classic VGA screen fonts: the system font is a bold sans with a
// 16-pixel cell, the variable-pitch font a plain sans of 8 points, the fixed fonts monospaced.
bool stock_request(int stock_id, FontRequest* r) {
    switch (stock_id) {
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            *r = {FontFamily::Sans, true, false, kDefaultFontHeight, kDefaultFontCell};
            return true;
        case ANSI_VAR_FONT: *r = {FontFamily::Sans, false, false, -11, 13}; return true;
        case ANSI_FIXED_FONT: *r = {FontFamily::Mono, false, false, -11, 13}; return true;
        case OEM_FIXED_FONT: *r = {FontFamily::Mono, false, false, -10, 12}; return true;
        case SYSTEM_FIXED_FONT:
            *r = {FontFamily::Mono, true, false, kDefaultFontHeight, kDefaultFontCell};
            return true;
        default: return false;
    }
}

}  // namespace

FontFamily family_for_face(const char* face) {
    if (!face) return FontFamily::Sans;
    for (const FaceName& f : kFaceNames) {
        if (kernel::equal_ignoring_case(face, f.name)) return f.family;
    }
    return FontFamily::Sans;
}

int encode_font_request(const FontRequest& r) {
    return kCreatedFlag | static_cast<uint16_t>(r.height) |
           (static_cast<int>(r.family) << kFamilyShift) | (r.bold ? kBoldBit : 0) |
           (r.italic ? kItalicBit : 0);
}

bool font_request(HFONT font, FontRequest* request) {
    int payload = 0;
    if (!font_payload(font, &payload)) return false;
    if (!(payload & kCreatedFlag)) return stock_request(payload, request);
    request->height = static_cast<int16_t>(payload & 0xFFFF);
    request->family = static_cast<FontFamily>((payload >> kFamilyShift) & 3);
    request->bold = (payload & kBoldBit) != 0;
    request->italic = (payload & kItalicBit) != 0;
    // A cell height asks for that cell exactly; the character height of the nearest face below
    // it is padded up to it.
    request->min_cell = request->height > 0 ? request->height : 0;
    if (request->height == 0) {
        request->height = kDefaultFontHeight;
        request->min_cell = kDefaultFontCell;
    }
    return true;
}

}  // namespace tav::gdi
