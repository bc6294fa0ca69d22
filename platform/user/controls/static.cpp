// The static control: a text label on the dialog's white background, word-wrapped (SS_LEFT),
// centred, right-aligned or on one line, with its mnemonic underlined unless SS_NOPREFIX.
#include "control_base.h"
#include "user/core/draw.h"
#include "gdi/font_layout.h"
#include "user/core/syscolors.h"
#include "user/nonclient/defwnd.h"

namespace tav::user {
namespace {

void paint(Window* w) {
    control::PaintScope p(w);
    HDC dc = p.dc();
    Rect r = control::client_rect(w);
    draw::fill(dc, r, colors::kWindow);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, control::text_color(w));
    const char* text = w->text.c_str();
    bool prefix = (w->style & SS_NOPREFIX) == 0;
    int spare = r.width() - gdi::prefixed_text_width(dc, text, prefix);
    switch (w->style & 0x0F) {
        case SS_LEFT: gdi::draw_wrapped_text(dc, r, text, prefix); break;
        // Centred and right-aligned labels stay on one line.
        case SS_CENTER: gdi::draw_prefixed_text(dc, spare / 2, 0, text, prefix); break;
        case SS_RIGHT: gdi::draw_prefixed_text(dc, spare, 0, text, prefix); break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: gdi::draw_prefixed_text(dc, 0, 0, text, prefix); break;
        default: break;  // icons and the other kinds of static show nothing here
    }
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
        // The pointer passes through a label to whatever lies below it.
        case WM_NCCREATE: w->transparent = true; return TRUE;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_PAINT: paint(w); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_ENABLE: control::repaint(w); return 0;
        case WM_SETTEXT: return control::set_text(w, wp, lp);
        case WM_SETFONT: return control::set_font(w, wp, lp);
        case WM_GETFONT: return w->font;
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

}  // namespace

void control::register_static_class() {
    register_system_class(system_class("static", ClassKind::static_text, static_proc));
}

}  // namespace tav::user
