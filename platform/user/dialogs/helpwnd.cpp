// WinHelp and the help window: a window of the system's own, in the Windows 3.1 style, with a
// caption, the topic's text scrolling in a box, and a Close button. It stands beside the
// program's windows as the help viewer did, is not modal, and closes on Close, on Escape and on
// HELP_QUIT. A file or topic that has no text here gets a message box that says so.
#include <algorithm>
#include <string>

#include "base/help_topics.h"
#include "base/trace.h"
#include "user/controls/control_base.h"
#include "user/nonclient/defwnd.h"
#include "dialog.h"
#include "user/core/draw.h"
#include "user/core/focus.h"
#include "gdi/font_layout.h"
#include "user/core/message.h"
#include "user/core/metrics.h"
#include "msgbox.h"
#include "user/core/syscolors.h"
#include "user/core/window_api.h"

namespace tav::user {
namespace {

constexpr const char* kTextClass = "HelpText";
constexpr int kMargin = 8;
constexpr int kClientWidth = 340;
constexpr int kClientHeight = 300;
constexpr int kTextId = 100;
constexpr int kScrollBarId = 1;

HWND g_help = 0;  // the help window while it is open

// ---- The scrolling text ----

struct TextData : WindowData {
    int offset = 0;  // pixels scrolled off the top
};

HWND bar_of(const Window* w) { return w->children.empty() ? 0 : w->children.front(); }

// The text's box inside the control, left of its scroll bar.
Rect text_box(const Window* w) {
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    return {kMargin, kMargin, w->client.width() - bar - kMargin, w->client.height() - kMargin};
}

int text_height(const Window* w) {
    control::TextDc t(w);
    return gdi::wrapped_text_height(t.dc(), text_box(w).width(), w->text.c_str(), false);
}

int line_step(const Window* w) {
    control::TextDc t(w);
    return control::line_height(t.dc());
}

void scroll_to(Window* w, TextData* d, int offset) {
    int most = std::max(0, text_height(w) - text_box(w).height());
    offset = std::clamp(offset, 0, most);
    if (HWND bar = bar_of(w)) {
        SetScrollRange(bar, SB_CTL, 0, std::max(most, 1), FALSE);
        SetScrollPos(bar, SB_CTL, offset, TRUE);
        EnableWindow(bar, most > 0);
    }
    if (offset == d->offset) return;
    d->offset = offset;
    control::repaint(w);
}

void on_scroll(Window* w, TextData* d, int code, int thumb) {
    int line = line_step(w), page = std::max(line, text_box(w).height() - line);
    switch (code) {
        case SB_LINEUP: scroll_to(w, d, d->offset - line); break;
        case SB_LINEDOWN: scroll_to(w, d, d->offset + line); break;
        case SB_PAGEUP: scroll_to(w, d, d->offset - page); break;
        case SB_PAGEDOWN: scroll_to(w, d, d->offset + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_to(w, d, thumb); break;
        case SB_TOP: scroll_to(w, d, 0); break;
        case SB_BOTTOM: scroll_to(w, d, text_height(w)); break;
        default: break;
    }
}

void paint_text(Window* w, const TextData* d) {
    control::PaintScope p(w);
    HDC dc = p.dc();
    Rect r = control::client_rect(w);
    draw::fill(dc, r, colors::kWindow);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colors::kWindowText);
    Rect box = text_box(w);
    // The lines scrolled off the top are laid out above the box and clipped by the context.
    Rect shifted{box.left, box.top - d->offset, box.right, box.bottom + text_height(w)};
    gdi::draw_wrapped_text(dc, shifted, w->text.c_str(), false);
    draw::fill(dc, {0, 0, r.right, box.top}, colors::kWindow);
    draw::fill(dc, {0, box.bottom, r.right, r.bottom}, colors::kWindow);
}

LRESULT CALLBACK text_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    TextData* d = control::data_of<TextData>(w);
    if (!d) return 0;
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_PAINT: paint_text(w, d); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETFONT: return control::set_font(w, wp, lp);
        case WM_VSCROLL:
            on_scroll(w, d, static_cast<int>(wp), static_cast<int16_t>(LOWORD(lp)));
            return 0;
        // The scroll keys are the scroll bar's, which tells the text what to do with them.
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (HWND bar = bar_of(w)) send(bar, msg, wp, lp);
            return 0;
        case WM_LBUTTONDOWN: set_focus(hwnd); return 0;
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

// ---- The window ----

BOOL CALLBACK help_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            if (wp == IDOK || wp == IDCANCEL) destroy_window(hwnd);
            return TRUE;
        case WM_DESTROY:
            if (g_help == hwnd) g_help = 0;
            return FALSE;
        default: return FALSE;
    }
}

// The text box over the whole window but for the Close button below it, with its scroll bar
// along its right edge.
void add_controls(HWND help, const help::Topic& topic, HFONT font) {
    int line = gdi::font_height(font), bx = gdi::dialog_base_width(font);
    int button_w = 40 * bx / 4, button_h = 14 * line / 8;
    int button_top = kClientHeight - kMargin - button_h;
    Rect text{kMargin, kMargin, kClientWidth - kMargin, button_top - kMargin};
    HWND box = add_dialog_control(help, kTextClass, topic.text, WS_BORDER | WS_TABSTOP | WS_GROUP,
                                  text, kTextId, font);
    Rect button{(kClientWidth - button_w) / 2, button_top, (kClientWidth + button_w) / 2,
                button_top + button_h};
    add_dialog_control(help, "button", "Close", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, button,
                       IDCANCEL, font);
    Window* b = find(box);
    if (!b) return;
    int bar = GetSystemMetrics(SM_CXVSCROLL), w = b->client.width();
    add_dialog_control(box, "scrollbar", "", SBS_VERT, {w - bar, 0, w, b->client.height()},
                       kScrollBarId, font);
    scroll_to(b, control::data_of<TextData>(b), 0);
}

void open_help(const help::Topic& topic) {
    if (g_help) destroy_window(g_help);
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // Beside the program's dialogs, at the right of the screen, as a viewer of its own.
    int x = std::max(0, screen_width() - kClientWidth - 3 * kMargin);
    int y = 3 * kMargin + kCaptionBand;
    Rect client{x, y, x + kClientWidth, y + kClientHeight};
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    HWND help = create_dialog_window(topic.title, style, dialog_window_rect(client, style), 0,
                                     help_proc, false, font);
    if (!help) return;
    add_controls(help, topic, font);
    init_dialog(help);
    g_help = help;
    if (Window* w = find(help)) show_window(w, true, true);
}

void no_help(HWND owner, const char* file, unsigned long context) {
    std::string text = "No help is available for topic " + std::to_string(context) + " of " +
                       (file && *file ? file : "this help file") + ".";
    message_box(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void register_help_classes() {
    register_system_class(system_class(kTextClass, ClassKind::help_text, text_proc));
}

}  // namespace tav::user

BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD data) {
    tav::trace::Call t("WinHelp");
    t.num(hwnd).str(file).num(command).num(data);
    using namespace tav;
    switch (command) {
        case HELP_QUIT:
            if (user::g_help) user::destroy_window(user::g_help);
            return t.ret<BOOL>(TRUE);
        case HELP_CONTEXT:
        case HELP_INDEX: {
            const help::Topic* topic =
                command == HELP_INDEX ? help::first_topic(file) : help::find_topic(file, data);
            if (!topic) {
                user::no_help(hwnd, file, data);
                return t.ret<BOOL>(FALSE);
            }
            user::open_help(*topic);
            return t.ret<BOOL>(TRUE);
        }
        default: return t.ret<BOOL>(FALSE);
    }
}
