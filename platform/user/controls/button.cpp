// The button control: push buttons, the default push button, check boxes, radio buttons and
// group boxes, drawn in the Windows 3.1 look.
#include <algorithm>
#include <vector>

#include "control_base.h"
#include "user/core/draw.h"
#include "user/core/focus.h"
#include "gdi/font_layout.h"
#include "user/core/syscolors.h"
#include "user/nonclient/defwnd.h"

namespace tav::user {
namespace {

// BM_GETSTATE bits: the check mark, the pushed look and the focus.
constexpr WORD kCheckMask = 0x0003;
constexpr WORD kPushed = 0x0004;
constexpr WORD kFocused = 0x0008;

constexpr int kBoxSize = 13;    // the check box square and the radio circle
constexpr int kLabelGap = 4;    // between the box and its label
constexpr int kGroupTextX = 8;  // where a group box's text starts
constexpr int kBevel = 2;       // a raised push button's highlight and shadow

struct ButtonData : WindowData {
    WORD state = 0;
    bool mouse_down = false;  // the left button went down on this button, which holds the capture
    bool space_down = false;  // the space bar went down while this button had the focus
};

enum class Kind { Push, DefaultPush, Check, Radio, Group };

Kind kind_of(const Window* w) {
    switch (w->style & 0x0F) {
        case BS_DEFPUSHBUTTON: return Kind::DefaultPush;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::Radio;
        case BS_GROUPBOX: return Kind::Group;
        default: return Kind::Push;
    }
}

bool is_three_state(const Window* w) {
    return (w->style & 0x0F) == BS_3STATE || (w->style & 0x0F) == BS_AUTO3STATE;
}

LRESULT dialog_code(const Window* w) {
    switch (kind_of(w)) {
        case Kind::Push: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case Kind::DefaultPush: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case Kind::Group: return DLGC_STATIC;
        default: return DLGC_BUTTON;
    }
}

// ---- State ----

void set_state_bit(Window* w, ButtonData* d, WORD bit, bool on) {
    WORD next = on ? static_cast<WORD>(d->state | bit) : static_cast<WORD>(d->state & ~bit);
    if (next == d->state) return;
    d->state = next;
    control::repaint(w);
}

void set_check(Window* w, ButtonData* d, WPARAM value) {
    Kind k = kind_of(w);
    if (k != Kind::Check && k != Kind::Radio) return;
    WORD check = is_three_state(w) ? std::min<WORD>(value, 2) : (value ? 1 : 0);
    if ((d->state & kCheckMask) == check) return;
    d->state = static_cast<WORD>((d->state & ~kCheckMask) | check);
    control::repaint(w);
}

// An automatic radio button that is clicked takes the mark from the others of its group: the
// siblings from the last one with WS_GROUP up to the next one with it.
void uncheck_group_siblings(const Window* w) {
    Window* parent = find(w->parent);
    if (!parent) return;
    const std::vector<HWND>& kids = parent->children;
    auto first = std::find(kids.begin(), kids.end(), w->handle);
    if (first == kids.end()) return;
    while (first != kids.begin() && !(find(*first)->style & WS_GROUP)) --first;
    for (auto it = first; it != kids.end(); ++it) {
        Window* s = find(*it);
        if (it != first && (s->style & WS_GROUP)) break;
        if (s != w && s->proc == w->proc && (s->style & 0x0F) == BS_AUTORADIOBUTTON)
            set_check(s, control::data_of<ButtonData>(s), 0);
    }
}

// A completed click: an automatic check box or radio button changes its mark first, then the
// parent hears BN_CLICKED.
void click(Window* w, ButtonData* d) {
    switch (w->style & 0x0F) {
        case BS_AUTOCHECKBOX: set_check(w, d, (d->state & kCheckMask) ? 0u : 1u); break;
        case BS_AUTO3STATE:
            set_check(w, d, static_cast<WPARAM>(((d->state & kCheckMask) + 1) % 3));
            break;
        case BS_AUTORADIOBUTTON:
            uncheck_group_siblings(w);
            set_check(w, d, 1);
            break;
        default: break;
    }
    control::notify(w, BN_CLICKED);
}

// ---- Input ----

void mouse_down(Window* w, ButtonData* d) {
    if (kind_of(w) == Kind::Group || !w->enabled()) return;
    HWND h = w->handle;
    if (focus_window() != h) set_focus(h);
    if (!(w = find(h))) return;
    set_capture(h);
    d->mouse_down = true;
    set_state_bit(w, d, kPushed, true);
}

void mouse_move(Window* w, ButtonData* d, LPARAM lp) {
    if (!d->mouse_down) return;
    Point p = control::mouse_point(lp);
    set_state_bit(w, d, kPushed, control::client_rect(w).contains(p.x, p.y));
}

void mouse_up(Window* w, ButtonData* d, LPARAM lp) {
    if (!d->mouse_down) return;
    d->mouse_down = false;
    if (capture_window() == w->handle) set_capture(0);
    Point p = control::mouse_point(lp);
    bool inside = control::client_rect(w).contains(p.x, p.y);
    set_state_bit(w, d, kPushed, false);
    if (inside) click(w, d);
}

void key_down(Window* w, ButtonData* d, WPARAM vk) {
    if (vk != VK_SPACE || d->space_down || kind_of(w) == Kind::Group || !w->enabled()) return;
    d->space_down = true;
    set_state_bit(w, d, kPushed, true);
}

void key_up(Window* w, ButtonData* d, WPARAM vk) {
    if (vk != VK_SPACE || !d->space_down) return;
    d->space_down = false;
    bool was_pushed = (d->state & kPushed) != 0;
    set_state_bit(w, d, kPushed, false);
    if (was_pushed) click(w, d);
}

// A press that cannot complete any more (the focus went away, the mode was cancelled).
void cancel_press(Window* w, ButtonData* d) {
    if (d->mouse_down && capture_window() == w->handle) set_capture(0);
    d->mouse_down = d->space_down = false;
    set_state_bit(w, d, kPushed, false);
}

// ---- Painting ----

void paint_push(HDC dc, const Window* w, const ButtonData* d, const Rect& r) {
    if (r.width() < 4 || r.height() < 4) {
        draw::fill(dc, r, colors::kButtonFace);
        return;
    }
    bool pressed = (d->state & kPushed) != 0;
    int outline = kind_of(w) == Kind::DefaultPush ? 2 : 1;
    // A black outline whose corner pixels show the background, so that the corners look round.
    draw::fill(dc, r, colors::kWindowFrame);
    for (Point c : {Point{r.left, r.top}, Point{r.right - 1, r.top}, Point{r.left, r.bottom - 1},
                    Point{r.right - 1, r.bottom - 1}})
        SetPixel(dc, c.x, c.y, colors::kWindow);
    Rect face = control::inset(r, outline);
    draw::fill(dc, face, colors::kButtonFace);
    int depth = pressed ? 1 : std::min(kBevel, std::min(face.width(), face.height()) / 4);
    draw::bevel(dc, face, depth, pressed);

    const char* text = w->text.c_str();
    int tw = gdi::prefixed_text_width(dc, text, true), th = control::line_height(dc);
    int shift = pressed ? 1 : 0;
    int x = r.left + (r.width() - tw) / 2 + shift, y = r.top + (r.height() - th) / 2 + shift;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, w->enabled() ? colors::kButtonText : colors::kGrayText);
    gdi::draw_prefixed_text(dc, x, y, text, true);
    if ((d->state & kFocused) && !w->text.empty())
        draw::focus_rect(dc,
                         intersect({x - 2, y, x + tw + 2, y + th}, control::inset(face, depth)));
}

// The X of a checked box: two diagonals across the inside of the square.
void draw_check_mark(HDC dc, const Rect& box, COLORREF color) {
    int n = box.width() - 2;
    for (int i = 0; i < n; ++i) {
        SetPixel(dc, box.left + 1 + i, box.top + 1 + i, color);
        SetPixel(dc, box.right - 2 - i, box.top + 1 + i, color);
    }
}

// A radio button's circle, 12 pixels across, with its dot when checked.
void draw_radio(HDC dc, const Rect& box, bool checked) {
    static constexpr const char* kCircle[12] = {"....####....", "..##....##..", ".#........#.",
                                                ".#........#.", "#..........#", "#..........#",
                                                "#..........#", "#..........#", ".#........#.",
                                                ".#........#.", "..##....##..", "....####...."};
    static constexpr const char* kDot[4] = {".##.", "####", "####", ".##."};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (kCircle[y][x] == '#') SetPixel(dc, box.left + x, box.top + y, colors::kWindowFrame);
    if (!checked) return;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (kDot[y][x] == '#')
                SetPixel(dc, box.left + 4 + x, box.top + 4 + y, colors::kWindowText);
}

void paint_check(HDC dc, const Window* w, const ButtonData* d, const Rect& r) {
    draw::fill(dc, r, colors::kWindow);
    bool radio = kind_of(w) == Kind::Radio;
    int size = std::min(radio ? 12 : kBoxSize, r.height());
    Rect box{r.left, r.top + (r.height() - size) / 2, r.left + size, 0};
    box.bottom = box.top + size;
    WORD check = d->state & kCheckMask;
    if (radio) {
        draw_radio(dc, box, check != 0);
    } else {
        draw::frame(dc, box, colors::kWindowFrame);
        if (check == 2) draw::fill(dc, control::inset(box, 1), colors::kButtonFace);
        // While the button is held on it, the box's border is two pixels thick.
        if (d->state & kPushed) draw::frame(dc, control::inset(box, 1), colors::kWindowFrame);
        if (check) draw_check_mark(dc, box, check == 2 ? colors::kGrayText : colors::kWindowText);
    }
    const char* text = w->text.c_str();
    int th = control::line_height(dc), tw = gdi::prefixed_text_width(dc, text, true);
    int x = box.right + kLabelGap, y = r.top + (r.height() - th) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, control::text_color(w));
    gdi::draw_prefixed_text(dc, x, y, text, true);
    if ((d->state & kFocused) && !w->text.empty())
        draw::focus_rect(dc, intersect({x - 1, y, x + tw + 1, y + th}, r));
}

// A group box: a frame whose top edge runs through the middle of the text line, broken behind
// the text. The inside is left to the controls within the group.
void paint_group(HDC dc, const Window* w, const Rect& r) {
    const char* text = w->text.c_str();
    int th = control::line_height(dc);
    draw::frame(dc, {r.left, r.top + th / 2, r.right, r.bottom}, colors::kWindowFrame);
    if (w->text.empty()) return;
    int tw = gdi::prefixed_text_width(dc, text, true);
    draw::fill(dc, {r.left + kGroupTextX - 2, r.top, r.left + kGroupTextX + tw + 2, r.top + th},
               colors::kWindow);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, control::text_color(w));
    gdi::draw_prefixed_text(dc, r.left + kGroupTextX, r.top, text, true);
}

void paint(Window* w, const ButtonData* d) {
    control::PaintScope p(w);
    Rect r = control::client_rect(w);
    switch (kind_of(w)) {
        case Kind::Push:
        case Kind::DefaultPush: paint_push(p.dc(), w, d, r); break;
        case Kind::Check:
        case Kind::Radio: paint_check(p.dc(), w, d, r); break;
        case Kind::Group: paint_group(p.dc(), w, r); break;
    }
}

// The background is painted with the rest in WM_PAINT, except a group box's: the inside of the
// group is erased to the dialog's white here, as nothing else paints it.
LRESULT erase(const Window* w, HDC dc) {
    if (kind_of(w) == Kind::Group) draw::fill(dc, control::client_rect(w), colors::kWindow);
    return 1;
}

LRESULT set_style(Window* w, WPARAM style, LPARAM redraw) {
    w->style = (w->style & 0xFFFF0000u) | style;
    w->transparent = kind_of(w) == Kind::Group;
    if (LOWORD(redraw)) control::repaint(w);
    return 0;
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    ButtonData* d = control::data_of<ButtonData>(w);
    if (!d) return 0;
    switch (msg) {
        case WM_NCCREATE: w->transparent = kind_of(w) == Kind::Group; return TRUE;
        case WM_GETDLGCODE: return dialog_code(w);
        case WM_PAINT: paint(w, d); return 0;
        case WM_ERASEBKGND: return erase(w, static_cast<HDC>(wp));
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: mouse_down(w, d); return 0;
        case WM_MOUSEMOVE: mouse_move(w, d, lp); return 0;
        case WM_LBUTTONUP: mouse_up(w, d, lp); return 0;
        case WM_KEYDOWN: key_down(w, d, wp); return 0;
        case WM_KEYUP: key_up(w, d, wp); return 0;
        case WM_SETFOCUS: set_state_bit(w, d, kFocused, true); return 0;
        case WM_KILLFOCUS:
            cancel_press(w, d);
            set_state_bit(w, d, kFocused, false);
            return 0;
        case WM_CANCELMODE: cancel_press(w, d); return 0;
        case WM_ENABLE: control::repaint(w); return 0;
        case BM_GETCHECK: return d->state & kCheckMask;
        case BM_SETCHECK: set_check(w, d, wp); return 0;
        case BM_GETSTATE: return d->state;
        case BM_SETSTATE: set_state_bit(w, d, kPushed, wp != 0); return 0;
        case BM_SETSTYLE: return set_style(w, wp, lp);
        case WM_SETTEXT: return control::set_text(w, wp, lp);
        case WM_SETFONT: return control::set_font(w, wp, lp);
        case WM_GETFONT: return w->font;
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

}  // namespace

void control::register_button_class() {
    register_system_class(system_class("button", ClassKind::button, button_proc));
}

}  // namespace tav::user
