// The calls that reach a dialog's controls by id.
#include "base/trace.h"
#include "dialog.h"
#include "user/core/params.h"
#include "user/core/message.h"

namespace tav::user {
namespace {

// Searches direct children only, and the first match wins. Ids are compared by their low 16 bits,
// so -1 and 65535 find the same control.
Window* item(HWND dialog, int id) {
    Window* d = find(dialog);
    if (!d) return nullptr;
    for (HWND c : d->children)
        if (Window* w = find(c); w && static_cast<int16_t>(w->id) == static_cast<int16_t>(id))
            return w;
    return nullptr;
}

bool is_password_edit(const Window* w) {
    return is_class(w, ClassKind::edit) && (w->style & ES_PASSWORD);
}

}  // namespace
}  // namespace tav::user

using namespace tav::user;

// A missing control gives 0, which the caller cannot tell from a control that answered 0.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
    tav::trace::Call t("SendDlgItemMessage");
    t.num(dialog).num(id).message(msg).num(wp).num(lp);
    Window* w = item(dialog, id);
    return t.ret(w ? send(w->handle, msg, wp, lp) : 0);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    tav::trace::Call t("GetDlgItemText");
    t.num(dialog).num(id);
    Window* w = item(dialog, id);
    int n = 0;
    if (buffer && size > 0) {
        // Ended first, so that a missing control leaves an empty string instead of the buffer's
        // old content. Size counts the terminating zero: a size of 10 holds at most 9 characters.
        buffer[0] = 0;
        if (w)
            n = static_cast<int>(
                send_with_pointer(w->handle, WM_GETTEXT, static_cast<WPARAM>(size), buffer));
    }
    // What is typed into a password edit never reaches the trace.
    if (is_password_edit(w)) t.secret(buffer);
    else t.str(buffer);
    t.num(size);
    return t.ret(n);
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    tav::trace::Call t("SetDlgItemText");
    t.num(dialog).num(id);
    Window* w = item(dialog, id);
    // The control is looked up before the text is traced, because its style decides whether the
    // text may appear there.
    if (is_password_edit(w)) t.secret(text);
    else t.str(text);
    if (w) send_with_pointer(w->handle, WM_SETTEXT, 0, text);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    tav::trace::Call t("CheckDlgButton");
    t.num(dialog).num(id).num(check);
    // The check value goes to the control unchanged; without such a control nothing happens.
    if (Window* w = item(dialog, id)) send(w->handle, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    tav::trace::Call t("IsDlgButtonChecked");
    t.num(dialog).num(id);
    Window* w = item(dialog, id);
    // 0 stands for unchecked as well as for a missing control.
    return t.ret<UINT>(w ? static_cast<UINT>(send(w->handle, BM_GETCHECK, 0, 0)) : 0);
}
