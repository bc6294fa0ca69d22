// The text calls: TextOut, GetTextExtent, GetTextMetrics and CreateFont. Text is drawn with
// FreeType's monochrome, hinted rendering of outline fonts, so that it has the crisp look of
// screen bitmap fonts and the same pixels on every machine with the same font files.
#include <algorithm>
#include <string>

#include "base/trace.h"
#include "gdi/dc.h"
#include "gdi/font_render.h"
#include "gdi/font_family.h"
#include "gdi/framebuffer.h"
#include "gdi/objects.h"
#include "winapi.h"

namespace {

// The text need not end with a NUL: only `len` characters belong to it.
void trace_text(tav::trace::Call& t, LPCSTR text, int len) {
    if (!t.active()) return;
    t.raw(text && len > 0 ? tav::trace::quote(std::string(text, static_cast<size_t>(len)).c_str())
                          : tav::trace::quote(text ? "" : nullptr));
}

}  // namespace

using tav::gdi::DeviceContext;
using tav::gdi::ResolvedFont;
using tav::gdi::TextSpan;

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int cbString) {
    tav::trace::Call t("TextOut");
    t.num(hdc).num(x).num(y);
    trace_text(t, lpString, cbString);
    t.num(cbString);
    const DeviceContext* dc = tav::gdi::find_dc(hdc);
    if (!dc || cbString < 0 || (!lpString && cbString > 0)) return t.ret(BOOL{FALSE});
    ResolvedFont font;
    if (!tav::gdi::resolve_dc_font(*dc, &font)) return t.ret(BOOL{FALSE});
    tav::gdi::draw_through(*dc, [&](tav::gdi::Framebuffer& fb, const DeviceContext& d) {
        const int sx = tav::gdi::coord16(x) + d.origin.x;
        const int sy = tav::gdi::coord16(y) + d.origin.y;
        tav::gdi::draw_span(fb, d, font, sx, sy, TextSpan{lpString, cbString, false}, fb.bounds());
    });
    return t.ret(BOOL{TRUE});
}

// The width and the cell height of the text; widths beyond 16 bits are held at the largest.
DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int cbString) {
    tav::trace::Call t("GetTextExtent");
    t.num(hdc);
    trace_text(t, lpString, cbString);
    t.num(cbString);
    const DeviceContext* dc = tav::gdi::find_dc(hdc);
    ResolvedFont font;
    if (!dc || !tav::gdi::resolve_dc_font(*dc, &font)) return t.ret(DWORD{0});
    const int len = lpString ? std::max(cbString, 0) : 0;
    const int width = std::min(tav::gdi::span_width(font, TextSpan{lpString, len, false}), 0x7FFF);
    return t.ret(static_cast<DWORD>(MAKELONG(width, font.metrics().height)));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm) {
    tav::trace::Call t("GetTextMetrics");
    t.num(hdc);
    const DeviceContext* dc = tav::gdi::find_dc(hdc);
    ResolvedFont font;
    if (!dc || !lptm || !tav::gdi::resolve_dc_font(*dc, &font)) return t.ret(BOOL{FALSE});
    const tav::gdi::FontMetrics& m = font.metrics();
    auto narrow = [](int v) { return static_cast<int16_t>(std::clamp(v, 0, 0x7FFF)); };
    lptm->tmHeight = narrow(m.height);
    lptm->tmAscent = narrow(m.ascent);
    lptm->tmDescent = narrow(m.descent);
    lptm->tmInternalLeading = narrow(m.internal_leading);
    lptm->tmExternalLeading = narrow(m.external_leading);
    lptm->tmAveCharWidth = narrow(m.ave_char_width);
    lptm->tmMaxCharWidth = narrow(m.max_char_width);
    return t.ret(BOOL{TRUE});
}

// The face name picks the family, the weight bold or normal, fdwItalic the slant, and the
// height the size. The width, the angles, underline, strike-out, character set and the
// precision and quality hints are not used: every font is drawn upright in its own widths.
HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                 BYTE fdwItalic, BYTE fdwUnderline, BYTE fdwStrikeOut, BYTE fdwCharSet,
                 BYTE fdwOutputPrecision, BYTE fdwClipPrecision, BYTE fdwQuality,
                 BYTE fdwPitchAndFamily, LPCSTR lpszFace) {
    tav::trace::Call t("CreateFont");
    t.num(nHeight).num(nWidth).num(nEscapement).num(nOrientation).num(fnWeight);
    t.num(fdwItalic).num(fdwUnderline).num(fdwStrikeOut).num(fdwCharSet);
    t.num(fdwOutputPrecision).num(fdwClipPrecision).num(fdwQuality).num(fdwPitchAndFamily);
    t.str(lpszFace);
    tav::gdi::FontRequest request;
    request.family = tav::gdi::family_for_face(lpszFace);
    request.bold = fnWeight >= tav::gdi::kBoldWeight;
    request.italic = fdwItalic != 0;
    request.height = tav::gdi::coord16(nHeight);
    return t.ret(tav::gdi::create_font_object(tav::gdi::encode_font_request(request)));
}
