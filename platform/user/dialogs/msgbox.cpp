// Message boxes: a small dialog with an icon, the text and an OK button, owned and modal, that
// beeps as it comes up (MessageBeep, in the window core).
#include <algorithm>

#include "base/trace.h"
#include "dialog.h"
#include "user/core/draw.h"
#include "user/core/focus.h"
#include "gdi/font_layout.h"
#include "user/core/metrics.h"
#include "msgbox.h"
#include "user/core/window_api.h"
#include "user/core/message.h"

namespace tav::user {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr UINT kIconMask = 0xF0;  // the MB_ICON bits of a message box's type

// The exclamation icon: a yellow disc with a black outline and a black exclamation mark.
void paint_exclamation(HDC dc, int x, int y) {
    POINT disc[16];
    const int offsets[16][2] = {{16, 0},  {22, 1},  {27, 4},  {30, 9}, {31, 16}, {30, 22},
                                {27, 27}, {22, 30}, {16, 31}, {9, 30}, {4, 27},  {1, 22},
                                {0, 16},  {1, 9},   {4, 4},   {9, 1}};
    for (int i = 0; i < 16; ++i)
        disc[i] =
            POINT{static_cast<int16_t>(x + offsets[i][0]), static_cast<int16_t>(y + offsets[i][1])};
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HGDIOBJ old = SelectObject(dc, yellow);
    Polygon(dc, disc, 16);
    SelectObject(dc, old);
    DeleteObject(yellow);
    draw::fill(dc, {x + 14, y + 6, x + 18, y + 20}, RGB(0, 0, 0));
    draw::fill(dc, {x + 14, y + 23, x + 18, y + 27}, RGB(0, 0, 0));
}

BOOL CALLBACK message_box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            if (wp == IDOK || wp == IDCANCEL) EndDialog(hwnd, IDOK);
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (DialogData* d = dialog_data(hwnd); d && (d->message_box_type & kIconMask))
                paint_exclamation(dc, kMargin, kMargin);
            EndPaint(hwnd, &ps);
            return TRUE;
        }
        default: return FALSE;
    }
}

struct Layout {
    Rect text;
    Rect button;
    int width = 0;
    int height = 0;
};

// The width of a caption: its text, with room for the system-menu box on either side.
int caption_width(const char* caption) {
    HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DWORD extent =
        GetTextExtent(dc, caption, static_cast<int>(std::char_traits<char>::length(caption)));
    ReleaseDC(0, dc);
    return LOWORD(extent) + 2 * (kCaptionBand + kMargin);
}

Layout lay_out(HFONT font, const char* text, const char* caption, bool icon) {
    HDC dc = GetDC(0);
    SelectObject(dc, font);
    DWORD extent = GetTextExtent(dc, text, static_cast<int>(std::char_traits<char>::length(text)));
    ReleaseDC(0, dc);
    int line_h = gdi::font_height(font);
    int max_w = screen_width() * 2 / 3;
    int text_w = std::min<int>(LOWORD(extent), max_w);
    int lines = (LOWORD(extent) + max_w - 1) / std::max(max_w, 1);
    int text_h = std::max(1, lines) * line_h;
    int left = icon ? kMargin * 2 + kIconSize : kMargin;
    int body_h = std::max(icon ? kIconSize : 0, text_h);
    int bx = gdi::dialog_base_width(font);
    int button_w = 40 * bx / 4, button_h = 14 * line_h / 8;
    Layout l;
    // A box is wide enough for its text, its button and its caption, as far as the screen goes.
    l.width = std::max(
        {left + text_w + kMargin, button_w + 2 * kMargin, std::min(caption_width(caption), max_w)});
    int text_top = kMargin + (body_h - text_h) / 2;
    l.text = {left, text_top, left + text_w, text_top + text_h};
    int button_top = kMargin + body_h + kMargin;
    l.button = {(l.width - button_w) / 2, button_top, (l.width + button_w) / 2,
                button_top + button_h};
    l.height = button_top + button_h + kMargin;
    return l;
}

// A message box stands in the middle of the screen, whoever owns it; one larger than the screen
// keeps its top left corner on it.
Rect centred_on_screen(int width, int height, DWORD style) {
    const Rect framed = window_for_client({0, 0, width, height}, style);
    const int x = (screen_width() - framed.width()) / 2 - framed.left;
    const int y = (screen_height() - framed.height()) / 2 - framed.top;
    return dialog_window_rect({x, y, x + width, y + height}, style);
}

}  // namespace

int message_box(HWND owner, const char* text, const char* caption, UINT type) {
    if (!text) text = "";
    if (!caption) caption = "Error";
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    bool icon = (type & kIconMask) != 0;
    Layout l = lay_out(font, text, caption, icon);
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    Window* top_owner = top_level_of(find(owner));
    HWND dialog =
        create_dialog_window(caption, style, centred_on_screen(l.width, l.height, style),
                             top_owner ? top_owner->handle : 0, message_box_proc, false, font);
    if (!dialog) return 0;
    dialog_data(dialog)->message_box_type = type;
    add_dialog_control(dialog, "static", text, SS_LEFT | SS_NOPREFIX, l.text, -1, font);
    add_dialog_control(dialog, "button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, l.button,
                       IDOK, font);
    if (type & MB_SYSTEMMODAL) set_system_modal(dialog);
    init_dialog(dialog);
    // The box sounds as it opens: the sound of its icon's kind, or the plain beep.
    MessageBeep(type & kIconMask);
    return run_modal(dialog, owner);
}

}  // namespace tav::user

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    tav::trace::Call t("MessageBox");
    t.num(owner).str(text).str(caption).num(type);
    return t.ret(tav::user::message_box(owner, text, caption, type));
}
