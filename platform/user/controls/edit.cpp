// The single-line edit control: typing, deleting, caret movement by characters and words and
// selection, the clipboard and one step of undo, a length limit, password characters and
// horizontal scrolling, with the EN_ notifications to the parent.
#include <algorithm>
#include <string>
#include <string_view>

#include "control_base.h"
#include "user/core/draw.h"
#include "user/core/focus.h"
#include "kernel/cp1252.h"
#include "user/core/syscolors.h"
#include "user/nonclient/defwnd.h"
#include "edit_text.h"
#include "user/core/metrics.h"

namespace tav::user {
namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kMargin = 2;  // between the left edge of the client area and the text

// The kind of the last change, so that a run of typing or of deletions is undone as one.
enum class Step : uint8_t { Other, Typing, Deleting };

// The text and selection as they stood before the last change; undoing swaps them back in, so
// that a second undo redoes.
struct Undo {
    bool kept = false;
    std::string text;
    int caret = 0;
    int anchor = 0;
    Step last = Step::Other;
};

struct EditData : WindowData {
    int limit = kDefaultLimit;
    int caret = 0;   // a character index
    int anchor = 0;  // the other end of the selection; the selection is empty when they meet
    int first = 0;   // the character at the left edge, when the text is scrolled
    char password_char = '*';
    bool focused = false;
    control::Blink caret_blink;  // the caret shows and hides while the edit has the focus
    bool selecting = false;      // the left button went down here, and the edit holds the capture
    std::string masked;          // the password characters shown in place of the text
    Undo undo;
};

int length(const Window* w) { return static_cast<int>(w->text.size()); }
int sel_low(const EditData* d) { return std::min(d->caret, d->anchor); }
int sel_high(const EditData* d) { return std::max(d->caret, d->anchor); }

// What the control shows for a text: the text itself, or a password character for each of its
// characters (kept in a buffer of the control's, so that showing allocates nothing once grown).
std::string_view shown(const Window* w, EditData* d, const std::string& text) {
    if (!(w->style & ES_PASSWORD) || !d->password_char) return text;
    d->masked.assign(text.size(), d->password_char);
    return d->masked;
}

int width_of(HDC dc, std::string_view s, int from, int to) {
    return control::text_width(dc, s.data() + from, to - from);
}

// The width that text may take: the client area less the margin and a pixel for the caret.
int room(const Window* w) { return std::max(1, w->client.width() - kMargin - 1); }

// ES_AUTOHSCROLL keeps the caret in view by moving the first character shown; text that fits
// again (after a deletion) comes back into view.
void scroll_to_caret(Window* w, EditData* d) {
    if (!(w->style & ES_AUTOHSCROLL)) {
        d->first = 0;
        return;
    }
    control::TextDc t(w);
    std::string_view s = shown(w, d, w->text);
    d->first = std::clamp(d->first, 0, d->caret);
    int span = width_of(t.dc(), s, d->first, d->caret);
    while (d->first < d->caret && span > room(w)) {
        span -= width_of(t.dc(), s, d->first, d->first + 1);
        ++d->first;
    }
    while (d->first > 0 && width_of(t.dc(), s, d->first - 1, length(w)) <= room(w)) --d->first;
}

// The character boundary nearest to a client x; left of the text, the one before the first
// shown, so that dragging past the left edge scrolls back.
int char_at(Window* w, EditData* d, int x) {
    if (x < 0) return std::max(0, d->first - 1);
    control::TextDc t(w);
    std::string_view s = shown(w, d, w->text);
    int edge = kMargin;
    for (int i = d->first; i < length(w); ++i) {
        int cw = width_of(t.dc(), s, i, i + 1);
        if (x < edge + cw / 2) return i;
        edge += cw;
    }
    return length(w);
}

bool fits(Window* w, EditData* d, const std::string& text) {
    control::TextDc t(w);
    std::string_view s = shown(w, d, text);
    return width_of(t.dc(), s, 0, static_cast<int>(s.size())) <= room(w);
}

// ---- Changing the text ----

// A caret that moved shows at once, as it does on Windows, and blinks on from there.
void caret_moved(Window* w, EditData* d) {
    if (d->focused) d->caret_blink.start(w);
}

void text_changed(Window* w, EditData* d) {
    scroll_to_caret(w, d);
    caret_moved(w, d);
    HWND h = w->handle;
    control::notify(w, EN_UPDATE);
    if (!(w = find(h))) return;
    control::repaint(w);
    control::notify(w, EN_CHANGE);
}

void refuse(const Window* w) {
    MessageBeep(0);
    control::notify(w, EN_MAXTEXT);
}

// Keeps the text for undo before a change: once for a whole run of typing or of deletions.
void keep_for_undo(Window* w, EditData* d, Step step) {
    Undo& u = d->undo;
    if (step != Step::Other && u.kept && u.last == step) return;
    u = {true, w->text, d->caret, d->anchor, step};
}

void undo(Window* w, EditData* d) {
    Undo& u = d->undo;
    if (!u.kept) return;
    std::swap(w->text, u.text);
    std::swap(d->caret, u.caret);
    std::swap(d->anchor, u.anchor);
    u.last = Step::Other;
    text_changed(w, d);
}

// Puts `text` in place of the selection, as much of it as the limit leaves room for.
void replace_selection(Window* w, EditData* d, std::string text, Step step) {
    for (char& c : text) {
        const auto ch = static_cast<unsigned char>(c);
        if (w->style & ES_UPPERCASE) c = static_cast<char>(kernel::ansi_upper(ch));
        else if (w->style & ES_LOWERCASE) c = static_cast<char>(kernel::ansi_lower(ch));
    }
    int lo = sel_low(d), hi = sel_high(d);
    const int room = d->limit - (length(w) - (hi - lo));
    const bool cut_short = static_cast<int>(text.size()) > room;
    if (cut_short) text.resize(static_cast<size_t>(std::max(0, room)));
    if (text.empty()) return refuse(w);
    std::string next = w->text;
    next.replace(static_cast<size_t>(lo), static_cast<size_t>(hi - lo), text);
    // Without ES_AUTOHSCROLL the text must fit the control: typing stops at the right edge.
    if (!(w->style & ES_AUTOHSCROLL) && !fits(w, d, next)) return refuse(w);
    keep_for_undo(w, d, step);
    w->text = std::move(next);
    d->caret = d->anchor = lo + static_cast<int>(text.size());
    HWND h = w->handle;
    text_changed(w, d);
    if (cut_short && (w = find(h))) refuse(w);
}

void insert(Window* w, EditData* d, unsigned char ch) {
    replace_selection(w, d, std::string(1, static_cast<char>(ch)), Step::Typing);
}

void erase(Window* w, EditData* d, int from, int to, Step step = Step::Deleting) {
    if (to <= from) return;
    keep_for_undo(w, d, step);
    w->text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    d->caret = d->anchor = from;
    text_changed(w, d);
}

void backspace(Window* w, EditData* d) {
    if (d->caret != d->anchor) erase(w, d, sel_low(d), sel_high(d));
    else erase(w, d, std::max(0, d->caret - 1), d->caret);
}

void delete_forward(Window* w, EditData* d) {
    if (d->caret != d->anchor) erase(w, d, sel_low(d), sel_high(d));
    else erase(w, d, d->caret, std::min(length(w), d->caret + 1));
}

// ---- The clipboard ----

// A password is never copied out of its field; pasting into one is allowed.
void copy(const Window* w, const EditData* d) {
    if (w->style & ES_PASSWORD || d->caret == d->anchor) return;
    edit_text::set_clipboard(std::string_view(w->text).substr(
        static_cast<size_t>(sel_low(d)), static_cast<size_t>(sel_high(d) - sel_low(d))));
}

void cut(Window* w, EditData* d) {
    if (w->style & ES_PASSWORD || d->caret == d->anchor) return;
    copy(w, d);
    erase(w, d, sel_low(d), sel_high(d), Step::Other);
}

void paste(Window* w, EditData* d) {
    std::string text = edit_text::first_line(edit_text::clipboard());
    if (!text.empty()) replace_selection(w, d, std::move(text), Step::Other);
}

// ---- Caret and selection ----

void move_caret(Window* w, EditData* d, int to, bool extend) {
    d->undo.last = Step::Other;  // typing after a move is a run of its own
    int caret = d->caret, anchor = d->anchor, first = d->first;
    d->caret = std::clamp(to, 0, length(w));
    if (!extend) d->anchor = d->caret;
    scroll_to_caret(w, d);
    if (caret != d->caret || anchor != d->anchor || first != d->first) {
        control::repaint(w);
        caret_moved(w, d);
    }
}

LRESULT set_selection(Window* w, EditData* d, LPARAM lp) {
    WORD start = LOWORD(lp), end = HIWORD(lp);
    int len = length(w);
    // A start of -1 takes the selection away; an end of -1 stands for the end of the text.
    if (start == 0xFFFF) {
        d->anchor = d->caret;
    } else {
        d->anchor = std::min<int>(start, len);
        d->caret = end == 0xFFFF ? len : std::min<int>(end, len);
    }
    scroll_to_caret(w, d);
    control::repaint(w);
    caret_moved(w, d);
    return TRUE;
}

// Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z come as their control characters.
constexpr WPARAM kCtrlC = 0x03, kCtrlV = 0x16, kCtrlX = 0x18, kCtrlZ = 0x1A;

void on_char(Window* w, EditData* d, WPARAM ch) {
    if (!w->enabled() || ch > 0xFF) return;
    switch (ch) {
        case VK_BACK: backspace(w, d); return;
        case kCtrlC: copy(w, d); return;
        case kCtrlV: paste(w, d); return;
        case kCtrlX: cut(w, d); return;
        case kCtrlZ: undo(w, d); return;
        default:
            if (ch >= 0x20 && ch != 0x7F) insert(w, d, static_cast<unsigned char>(ch));
    }
}

// Where Ctrl+Left or Ctrl+Right goes: a word along, or in a password field, whose words are not
// to be told, the start or the end.
int word_step(const Window* w, const EditData* d, bool back) {
    if (w->style & ES_PASSWORD) return back ? 0 : length(w);
    return back ? edit_text::previous_word(w->text, d->caret)
                : edit_text::next_word(w->text, d->caret);
}

void on_key(Window* w, EditData* d, WPARAM vk) {
    if (!w->enabled()) return;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool selection = d->caret != d->anchor;
    switch (vk) {
        case VK_DELETE:
            if (shift) cut(w, d);
            else delete_forward(w, d);
            break;
        case VK_INSERT:
            if (shift) paste(w, d);
            else if (ctrl) copy(w, d);
            break;
        case VK_HOME: move_caret(w, d, 0, shift); break;
        case VK_END: move_caret(w, d, length(w), shift); break;
        // Without Shift, an arrow ends a selection at its side instead of moving.
        case VK_LEFT:
            if (ctrl) move_caret(w, d, word_step(w, d, true), shift);
            else move_caret(w, d, !shift && selection ? sel_low(d) : d->caret - 1, shift);
            break;
        case VK_RIGHT:
            if (ctrl) move_caret(w, d, word_step(w, d, false), shift);
            else move_caret(w, d, !shift && selection ? sel_high(d) : d->caret + 1, shift);
            break;
        default: break;
    }
}

void stop_selecting(Window* w, EditData* d) {
    if (d->selecting && capture_window() == w->handle) set_capture(0);
    d->selecting = false;
}

void mouse_down(Window* w, EditData* d, WPARAM keys, LPARAM lp) {
    if (!w->enabled()) return;
    HWND h = w->handle;
    if (focus_window() != h) set_focus(h);
    if (!(w = find(h)) || !d->focused) return;
    move_caret(w, d, char_at(w, d, control::mouse_point(lp).x), (keys & MK_SHIFT) != 0);
    d->selecting = true;
    set_capture(h);
}

void focus_changed(Window* w, EditData* d, bool focused) {
    d->focused = focused;
    if (focused) {
        d->caret_blink.start(w);
    } else {
        stop_selecting(w, d);
        d->caret_blink.stop(w);
    }
    control::repaint(w);
    control::notify(w, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// ---- Painting ----

// Draws characters [from, to) at x, on the highlight when selected; the x after them.
int draw_run(HDC dc, const Window* w, std::string_view s, int from, int to, Point at, int height,
             bool selected) {
    if (to <= from) return at.x;
    int width = width_of(dc, s, from, to);
    if (selected) draw::fill(dc, {at.x, at.y, at.x + width, at.y + height}, colors::kHighlight);
    SetTextColor(dc, selected ? colors::kHighlightText : control::text_color(w));
    TextOut(dc, at.x, at.y, s.data() + from, to - from);
    return at.x + width;
}

void paint(Window* w, EditData* d) {
    control::PaintScope p(w);
    HDC dc = p.dc();
    Rect r = control::client_rect(w);
    draw::fill(dc, r, colors::kWindow);
    int height = control::line_height(dc), y = std::max(0, (r.height() - height) / 2);
    std::string_view s = shown(w, d, w->text);
    int len = static_cast<int>(s.size());
    // The selection and the caret show only while the edit has the focus.
    bool active = d->focused && w->enabled();
    int lo = active ? std::clamp(sel_low(d), d->first, len) : len;
    int hi = active ? std::clamp(sel_high(d), d->first, len) : len;
    SetBkMode(dc, TRANSPARENT);
    int x = draw_run(dc, w, s, d->first, lo, {kMargin, y}, height, false);
    x = draw_run(dc, w, s, lo, hi, {x, y}, height, true);
    draw_run(dc, w, s, hi, len, {x, y}, height, false);
    if (!active || !d->caret_blink.shown()) return;
    int cx = kMargin + width_of(dc, s, d->first, std::max(d->caret, d->first));
    draw::vline(dc, std::min(cx, r.right - 1), y, y + height, colors::kWindowText);
}

LRESULT set_text(Window* w, EditData* d, WPARAM wp, LPARAM lp) {
    if (!default_window_proc(w->handle, WM_SETTEXT, wp, lp)) return FALSE;
    d->caret = d->anchor = d->first = 0;
    d->undo = {};
    text_changed(w, d);
    return TRUE;
}

LRESULT set_password_char(Window* w, EditData* d, WPARAM ch) {
    d->password_char = static_cast<char>(LOBYTE(ch));
    if (ch) w->style |= ES_PASSWORD;
    else w->style &= ~static_cast<DWORD>(ES_PASSWORD);
    scroll_to_caret(w, d);
    control::repaint(w);
    return 0;
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    EditData* d = control::data_of<EditData>(w);
    if (!d) return 0;
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_PAINT: paint(w, d); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_CHAR: on_char(w, d, wp); return 0;
        case WM_KEYDOWN: on_key(w, d, wp); return 0;
        // Alt+Backspace undoes; its character is the edit's, not a mnemonic gone unanswered.
        case WM_SYSKEYDOWN:
            if (wp == VK_BACK && w->enabled()) undo(w, d);
            return default_window_proc(hwnd, msg, wp, lp);
        case WM_SYSCHAR:
            if (wp == VK_BACK) return 0;
            return default_window_proc(hwnd, msg, wp, lp);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: mouse_down(w, d, wp, lp); return 0;
        case WM_MOUSEMOVE:
            if (d->selecting) move_caret(w, d, char_at(w, d, control::mouse_point(lp).x), true);
            return 0;
        case WM_LBUTTONUP:
        case WM_CANCELMODE: stop_selecting(w, d); return 0;
        case WM_SETFOCUS: focus_changed(w, d, true); return 0;
        case WM_KILLFOCUS: focus_changed(w, d, false); return 0;
        case WM_ENABLE: control::repaint(w); return 0;
        case WM_TIMER: d->caret_blink.tick(w, wp); return 0;
        case WM_SETTEXT: return set_text(w, d, wp, lp);
        case WM_SETFONT:
            control::set_font(w, wp, lp);
            scroll_to_caret(w, d);
            return 0;
        case WM_GETFONT: return w->font;
        case EM_GETSEL: return MAKELONG(sel_low(d), sel_high(d));
        case EM_SETSEL: return set_selection(w, d, lp);
        case EM_LIMITTEXT: d->limit = wp ? wp : kDefaultLimit; return 0;
        case EM_SETPASSWORDCHAR: return set_password_char(w, d, wp);
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

}  // namespace

void control::register_edit_class() {
    WindowClass c = system_class("edit", ClassKind::edit, edit_proc);
    c.cursor = kIBeamCursor;
    register_system_class(c);
}

}  // namespace tav::user
