// GetDC and ReleaseDC: USER's calls, as on Windows, over GDI's pool of common display contexts.
// A context got here sees its window's client area less what lies above it.
#include "base/trace.h"
#include "gdi/for_user.h"
#include "winapi.h"

HDC GetDC(HWND hWnd) {
    tav::trace::Call t("GetDC");
    t.num(hWnd);
    return t.ret(tav::gdi::get_dc(hWnd, false));
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    tav::trace::Call t("ReleaseDC");
    t.num(hWnd).num(hDC);
    return t.ret(tav::gdi::release_dc(hWnd, hDC) ? 1 : 0);
}
