// Text output is not drawn yet: TextOut fails without touching the screen. The context already
// keeps what text drawing needs (font, text and background colours, background mode).
#include <string>

#include "base/trace.h"
#include "winapi.h"

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int cbString) {
    tav::trace::Call t("TextOut");
    t.num(hdc).num(x).num(y);
    // The text need not end with a NUL: only cbString characters belong to it.
    if (t.active()) {
        t.raw(lpString && cbString > 0
                  ? tav::trace::quote(std::string(lpString, static_cast<size_t>(cbString)).c_str())
                  : tav::trace::quote(lpString ? "" : nullptr));
    }
    t.num(cbString);
    return t.ret(BOOL{FALSE});
}
