// Dialogs from templates: the dialog window and its controls laid out in dialog units, the modal
// loop, and EndDialog.
#include "dialog.h"

#include "base/trace.h"
#include "user/core/focus.h"
#include "user/core/input.h"
#include "gdi/font_layout.h"
#include "user/core/message.h"
#include "user/core/metrics.h"
#include "user/core/paint.h"
#include "user/core/window_api.h"

namespace tav::user {
namespace {

DialogData* g_pending = nullptr;  // the data of the dialog being created, until WM_NCCREATE

// Computes a * b / c to the nearest integer, halves away from zero, for a positive c. The product
// is 64 bits wide, so it cannot overflow. 5 * 2 / 4 gives (10 + 2) / 4 = 3, and -5 * 2 / 4 gives
// (-10 - 2) / 4 = -3.
int mul_div(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// Horizontal dialog units are quarters of x, vertical ones eighths of y. With 8 and 16, a control
// of 50 by 14 units becomes 100 by 28 pixels. Sizes are converted apart from positions, so equal
// controls stay equally large wherever they lie.
struct DialogUnits {
    int x = 8;
    int y = 16;
    Rect to_pixels(int x0, int y0, int cx, int cy) const {
        int left = mul_div(x0, x, 4), top = mul_div(y0, y, 8);
        return {left, top, left + mul_div(cx, x, 4), top + mul_div(cy, y, 8)};
    }
};

HFONT dialog_font(const res::DialogTemplate& tmpl) {
    if ((tmpl.style & DS_SETFONT) && tmpl.font_name) {
        // Points to pixels at 96 per inch; the minus sign asks for a character height rather than
        // a cell height. 8 points give 768 / 72, rounded to 11, so -11.
        int height = -mul_div(tmpl.font_points, 96, 72);
        return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, tmpl.font_name);
    }
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The window rectangle for a client area: the frame and the caption lie outside it.
}  // namespace

Rect window_for_client(const Rect& client, DWORD style) {
    int f = frame_thickness(style, true);
    return {client.left - f, client.top - f - caption_height(style), client.right + f,
            client.bottom + f};
}

namespace {

// Keeps a dialog on the screen, as far as it fits.
Rect keep_on_screen(Rect r) {
    int dx = 0, dy = 0;
    // Right and bottom are corrected first, left and top last, so a dialog too large for the
    // screen keeps its top left corner in view. On a screen 640 wide, 0..700 moves to -60..640 and
    // then back to 0..700.
    if (r.right > screen_width()) dx = screen_width() - r.right;
    if (r.bottom > screen_height()) dy = screen_height() - r.bottom;
    r = r.offset(dx, dy);
    return r.offset(r.left < 0 ? -r.left : 0, r.top < 0 ? -r.top : 0);
}

bool create_controls(HWND dialog, const res::DialogTemplate& tmpl, const DialogUnits& units,
                     HFONT font) {
    for (int i = 0; i < tmpl.item_count; ++i) {
        const res::DialogItem& item = tmpl.items[i];
        Rect r = units.to_pixels(item.x, item.y, item.cx, item.cy);
        HWND c = create_window(item.cls, item.text, item.style | WS_CHILD, r.left, r.top, r.width(),
                               r.height(), dialog, static_cast<HMENU>(item.id));
        // The controls made so far stay; create_dialog destroys the dialog and them with it.
        if (!c) return false;
        send(c, WM_SETFONT, font, FALSE);
        // The low four style bits name a button kind only for the button class, hence the class
        // check. With several default buttons the last one wins; with none, default_id stays IDOK.
        if ((item.style & 0x0F) == BS_DEFPUSHBUTTON && item.cls == std::string("button"))
            dialog_data(dialog)->default_id = item.id;
    }
    return true;
}

}  // namespace

HWND first_tab_stop(HWND dialog) {
    Window* d = find(dialog);
    for (HWND c : d ? d->children : std::vector<HWND>{}) {
        Window* w = find(c);
        if (w && (w->style & WS_TABSTOP) && w->visible() && w->enabled()) return c;
    }
    return 0;
}

// Null for a window of another class, whose data is not a DialogData and must not be cast to one.
DialogData* dialog_data(HWND hwnd) {
    Window* w = find(hwnd);
    return is_class(w, ClassKind::dialog) ? static_cast<DialogData*>(w->data.get()) : nullptr;
}

// Ownership passes to the window here. Clearing g_pending keeps create_dialog_window from deleting
// the data and a later dialog from adopting it.
void adopt_pending_dialog_data(Window* w) {
    if (g_pending && !w->data) {
        w->data.reset(g_pending);
        g_pending = nullptr;
    }
}

HWND add_dialog_control(HWND dialog, const char* cls, const char* text, DWORD style, const Rect& r,
                        int id, HFONT font) {
    HWND c = create_window(cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.width(),
                           r.height(), dialog, static_cast<HMENU>(id));
    if (c) send(c, WM_SETFONT, font, FALSE);
    return c;
}

HWND create_dialog_window(LPCSTR caption, DWORD style, const Rect& r, HWND owner, DLGPROC proc,
                          bool module_proc, HFONT font) {
    auto* data = new DialogData;
    data->proc = proc;
    data->module_proc = module_proc;
    data->font = font;
    // Must be set before create_window, because WM_NCCREATE arrives during that call and picks it
    // up.
    g_pending = data;
    HWND dialog =
        create_window(kDialogClassName, caption, (style | WS_POPUP) & ~(WS_CHILD | WS_VISIBLE),
                      r.left, r.top, r.width(), r.height(), owner, 0);
    // Still set only if no window adopted the data, so it is freed here.
    if (g_pending) {
        delete g_pending;
        g_pending = nullptr;
    }
    return dialog;
}

Rect dialog_window_rect(const Rect& client, DWORD style) {
    return keep_on_screen(window_for_client(client, style));
}

void init_dialog(HWND dialog) {
    HWND first = first_tab_stop(dialog);
    // TRUE lets the dialog manager choose the first focus; FALSE leaves saved_focus as the
    // procedure's own calls made it. The focus itself moves later, when activation runs
    // restore_focus. The data is looked up after the send, as the procedure may have destroyed the
    // dialog.
    if (send(dialog, WM_INITDIALOG, first, 0) && dialog_data(dialog)) {
        // WM_INITDIALOG may have enabled controls; the focus goes to the first tab stop now.
        dialog_data(dialog)->saved_focus = first_tab_stop(dialog);
    }
}

HWND create_dialog(const res::DialogTemplate& tmpl, HWND owner, DLGPROC proc, bool module_proc) {
    HFONT font = dialog_font(tmpl);
    DialogUnits units{gdi::dialog_base_width(font), gdi::font_height(font)};
    Rect client = units.to_pixels(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
    Window* o = top_level_of(find(owner));
    // Template positions count from the client area of the owner's top-level window, unless
    // DS_ABSALIGN makes them screen positions.
    if (o && !(tmpl.style & DS_ABSALIGN)) client = client.offset(o->client.left, o->client.top);
    HWND dialog =
        create_dialog_window(tmpl.caption, tmpl.style, dialog_window_rect(client, tmpl.style),
                             o ? o->handle : 0, proc, module_proc, font);
    if (!dialog) return 0;
    if (!create_controls(dialog, tmpl, units, font)) {
        destroy_window(dialog);
        return 0;
    }
    if (tmpl.style & DS_SYSMODAL) set_system_modal(dialog);
    init_dialog(dialog);
    // The dialog procedure may have destroyed the window during WM_INITDIALOG; the caller then
    // gets 0, as for a failed creation.
    return find(dialog) ? dialog : 0;
}

// The dialog whose keyboard handling a message gets: the modal dialog's, or that of another
// dialog that stays open beside it without being modal (the help window).
HWND keyboard_dialog(HWND modal, HWND target) {
    Window* top = top_level_of(find(target));
    return is_class(top, ClassKind::dialog) && top->handle != modal ? top->handle : modal;
}

int run_modal(HWND dialog, HWND owner) {
    HWND top_owner = owner ? top_level_of(find(owner))->handle : 0;
    bool disabled_owner = false;
    // Only an owner that was enabled is disabled, and only then enabled again at the end. An owner
    // that something else had disabled therefore stays so.
    if (Window* o = find(top_owner); o && o->enabled()) {
        EnableWindow(top_owner, FALSE);
        disabled_owner = true;
    }
    bool shown = false;
    DialogData* data = dialog_data(dialog);
    // If EndDialog was already called in WM_INITDIALOG, the loop does not run and the dialog never
    // appears.
    while (data && !data->ended) {
        MSG m;
        // The dialog is shown the first time no message is waiting, so what initialization queued
        // is handled while it is still hidden.
        if (!shown && !next_message(&m, 0, 0, 0, false, false)) {
            if (Window* w = find(dialog)) show_window(w, true, true);
            shown = true;
            continue;
        }
        next_message(&m, 0, 0, 0, true, true);
        if (m.message == WM_QUIT) {
            // A quit ends the dialog and goes on to the loop outside it.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // The dialog's keyboard handling comes first; a message it uses up is neither translated
        // nor dispatched.
        if (!dialog_message(keyboard_dialog(dialog, m.hwnd), m)) {
            translate_key(m);
            dispatch(m);
        }
        // Looked up again after each message, since handling it may have destroyed the dialog. The
        // loop then ends and the result is -1.
        data = dialog_data(dialog);
    }
    int result = data ? data->result : -1;
    // Must come before destroy_window, which hands the activation on: a disabled owner could not
    // take it.
    if (disabled_owner && find(top_owner)) EnableWindow(top_owner, TRUE);
    destroy_window(dialog);
    return result;
}

}  // namespace tav::user

using namespace tav::user;

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    tav::trace::Call t("DialogBox");
    t.num(instance).resource(name);
    t.num(owner).raw(proc ? "<proc>" : "NULL");
    const tav::res::DialogTemplate* tmpl = tav::res::find_dialog(name);
    if (!tmpl || !proc) return t.ret(-1);
    HWND dialog = create_dialog(*tmpl, owner, proc, true);
    if (!dialog) return t.ret(-1);
    return t.ret(run_modal(dialog, owner));
}

void EndDialog(HWND dialog, int result) {
    tav::trace::Call t("EndDialog");
    t.num(dialog).num(result);
    if (DialogData* d = dialog_data(dialog)) {
        // Only marks the end. The window stays valid until the current message is done and
        // run_modal leaves its loop and destroys it. A second call before that replaces the
        // result.
        d->ended = true;
        d->result = result;
    }
}
