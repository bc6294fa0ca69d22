// The dialog class's window procedure: the dialog procedure first, then the defaults.
#include "base/trace.h"
#include "dialog.h"
#include "user/core/focus.h"
#include "user/core/metrics.h"
#include "user/core/syscolors.h"
#include "user/nonclient/defwnd.h"
#include "user/core/message.h"

namespace tav::user {
namespace {

// Without data or a procedure the answer is FALSE, which sends the message on to the defaults. The
// ModuleScope lasts until the procedure returns; the platform's own dialogs, with module_proc
// false, run without one.
BOOL call_dialog_proc(HWND hwnd, DialogData* d, UINT msg, WPARAM wp, LPARAM lp) {
    if (!d || !d->proc) return FALSE;
    if (!d->module_proc) return d->proc(hwnd, msg, wp, lp);
    trace::ModuleScope module_code;
    return d->proc(hwnd, msg, wp, lp);
}

// Climbs from the focus window through its parents. The dialog holding the focus itself does not
// count, so on_activate never saves the dialog as its own focus control.
bool focus_within(HWND dialog) {
    for (Window* w = find(focus_window()); w; w = w->is_child() ? find(w->parent) : nullptr)
        if (w->handle == dialog && w->handle != focus_window()) return true;
    return false;
}

// Reuses the saved control only while it exists, is enabled and is a direct child. Otherwise the
// first visible, enabled tab stop replaces it; with none, saved_focus stays 0 and the focus is
// left where it is. The window itself must exist.
void restore_focus(HWND hwnd, DialogData* d) {
    Window* target = find(d->saved_focus);
    if (!target || !target->enabled() || target->parent != hwnd) {
        d->saved_focus = 0;
        for (HWND c : find(hwnd)->children) {
            Window* w = find(c);
            if (w && (w->style & WS_TABSTOP) && w->visible() && w->enabled()) {
                d->saved_focus = c;
                break;
            }
        }
    }
    if (d->saved_focus) dialog_set_focus(hwnd, d->saved_focus);
}

LRESULT on_activate(HWND hwnd, DialogData* d, WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == WA_INACTIVE) {
        if (focus_within(hwnd)) d->saved_focus = focus_window();
        return 0;
    }
    restore_focus(hwnd, d);
    // No control could take the focus, so the default processing decides where it goes.
    if (!focus_window()) return default_window_proc(hwnd, WM_ACTIVATE, wp, lp);
    return 0;
}

// Closing destroys nothing here: the dialog procedure gets the same WM_COMMAND as from a Cancel
// button and decides whether to end the dialog. Without a control of that id, the message goes out
// with button 0.
LRESULT cancel(HWND hwnd) {
    HWND button = 0;
    for (HWND c : find(hwnd)->children)
        if (Window* w = find(c); w && static_cast<int16_t>(w->id) == IDCANCEL) button = c;
    send(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(button, BN_CLICKED));
    return 0;
}

LRESULT dialog_defaults(HWND hwnd, DialogData* d, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // Harmless after dialog_window_proc has already adopted the data, since g_pending is null
        // by then.
        case WM_NCCREATE: adopt_pending_dialog_data(find(hwnd)); return TRUE;
        case WM_ACTIVATE: return d ? on_activate(hwnd, d, wp, lp) : 0;
        case WM_SETFOCUS:
            if (d) restore_focus(hwnd, d);
            return 0;
        case WM_CLOSE: return cancel(hwnd);
        case WM_GETFONT: return d ? d->font : 0;
        case DM_GETDEFID: return d ? MAKELONG(d->default_id, DC_HASDEFID) : 0;
        case DM_SETDEFID:
            // Kept as a signed 16-bit value, as control ids are compared: 0xFFFF becomes -1.
            if (d) d->default_id = static_cast<int16_t>(wp);
            return TRUE;
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK dialog_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Adopted before the lookup below, so that the dialog procedure is reached from WM_NCCREATE
    // on.
    if (msg == WM_NCCREATE) adopt_pending_dialog_data(find(hwnd));
    DialogData* d = dialog_data(hwnd);
    BOOL handled = call_dialog_proc(hwnd, d, msg, wp, lp);
    // The procedure may have destroyed the window and its data with it, so the old pointer must
    // not be used again.
    d = dialog_data(hwnd);
    // The procedure's own answer goes back, not msg_result, because init_dialog reads it to decide
    // about the first focus.
    if (msg == WM_INITDIALOG) return handled;
    if (handled) return d ? d->msg_result : 0;
    if (!find(hwnd)) return 0;
    return dialog_defaults(hwnd, d, msg, wp, lp);
}

}  // namespace

LRESULT default_dialog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return dialog_defaults(hwnd, dialog_data(hwnd), msg, wp, lp);
}

void register_dialog_class() {
    WindowClass c =
        system_class(kDialogClassName, ClassKind::dialog, dialog_window_proc, CS_SAVEBITS);
    c.child_focused = dialog_focus_moved;
    c.background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    register_system_class(c);
}

}  // namespace tav::user

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    tav::trace::Call t("DefDlgProc");
    t.num(hwnd).message(msg).num(wp).num(lp);
    return t.ret(tav::user::default_dialog_proc(hwnd, msg, wp, lp));
}
