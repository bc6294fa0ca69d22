// The dialog manager's keyboard: Tab and Shift+Tab through the tab stops, Enter for the default
// push button, Escape for Cancel, arrows within a group, and mnemonics.
#include <cctype>
#include <vector>

#include "dialog.h"
#include "user/core/focus.h"
#include "user/core/input.h"
#include "user/core/message.h"

namespace tav::user {
namespace {

bool belongs_to(HWND hwnd, HWND dialog) {
    for (Window* w = find(hwnd); w; w = w->is_child() ? find(w->parent) : nullptr)
        if (w->handle == dialog) return true;
    return false;
}

LRESULT dlg_code(HWND control, const MSG* msg) {
    return control ? send(control, WM_GETDLGCODE, msg ? msg->wParam : 0, 0) : 0;
}

bool takes_focus(const Window* w) { return w && w->visible() && w->enabled(); }

std::vector<HWND> controls_of(HWND dialog) {
    Window* d = find(dialog);
    return d ? d->children : std::vector<HWND>{};
}

// The next (or previous) control with a tab stop after `from`, round the end.
HWND next_tab_stop(HWND dialog, HWND from, bool backwards) {
    std::vector<HWND> list = controls_of(dialog);
    int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == from) start = i;
    for (int step = 1; step <= n; ++step) {
        int i = start < 0 ? (backwards ? n - step : step - 1)
                          : ((start + (backwards ? -step : step)) % n + n) % n;
        Window* w = find(list[static_cast<size_t>(i)]);
        if (takes_focus(w) && (w->style & WS_TABSTOP)) return w->handle;
    }
    return 0;
}

// The next (or previous) control within the group of `from`: groups start at WS_GROUP.
HWND next_in_group(HWND dialog, HWND from, bool backwards) {
    std::vector<HWND> list = controls_of(dialog);
    int n = static_cast<int>(list.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == from) at = i;
    if (at < 0) return 0;
    int first = at, last = at;
    while (first > 0 && !(find(list[static_cast<size_t>(first)])->style & WS_GROUP)) --first;
    while (last + 1 < n && !(find(list[static_cast<size_t>(last + 1)])->style & WS_GROUP)) ++last;
    int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        int i = first + ((at - first + (backwards ? -step : step)) % size + size) % size;
        Window* w = find(list[static_cast<size_t>(i)]);
        if (takes_focus(w) && !(dlg_code(w->handle, nullptr) & DLGC_STATIC)) return w->handle;
    }
    return 0;
}

void press_button(HWND dialog, int id) {
    HWND button = 0;
    for (HWND c : controls_of(dialog))
        if (Window* w = find(c); w && static_cast<int16_t>(w->id) == static_cast<int16_t>(id))
            button = c;
    Window* b = find(button);
    if (b && !b->enabled()) return;
    send(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(button, BN_CLICKED));
}

// A button pressed by its mnemonic: a check box takes the focus and toggles as a click would,
// then every button notifies its dialog.
void click_button(HWND dialog, Window* w) {
    DWORD kind = w->style & 0x0F;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) dialog_set_focus(dialog, w->handle);
    if (kind == BS_AUTOCHECKBOX)
        send(w->handle, BM_SETCHECK, send(w->handle, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
    press_button(dialog, static_cast<int16_t>(w->id));
}

// The character that '&' marks in a control's text, upper-cased; 0 for none.
int mnemonic_of(const Window* w) {
    const std::string& t = w->text;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '&') continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::toupper(static_cast<unsigned char>(t[i + 1]));
    }
    return 0;
}

// Alt + a letter, or a letter where the focused control takes no characters: the control whose
// text marks that letter is pressed (buttons) or focused (the control after a static label).
bool mnemonic(HWND dialog, int ch) {
    ch = std::toupper(ch);
    std::vector<HWND> list = controls_of(dialog);
    for (size_t i = 0; i < list.size(); ++i) {
        Window* w = find(list[i]);
        if (!w || !w->visible() || mnemonic_of(w) != ch) continue;
        LRESULT code = dlg_code(w->handle, nullptr);
        if (code & DLGC_STATIC) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                Window* next = find(list[j]);
                if (takes_focus(next) && !(dlg_code(next->handle, nullptr) & DLGC_STATIC)) {
                    dialog_set_focus(dialog, next->handle);
                    return true;
                }
            }
            return true;
        }
        if (!w->enabled()) return true;
        if (code & DLGC_BUTTON) {
            click_button(dialog, w);
            return true;
        }
        dialog_set_focus(dialog, w->handle);
        return true;
    }
    return false;
}

bool key_down(HWND dialog, const MSG& m) {
    HWND focus = focus_window();
    LRESULT code = dlg_code(focus, &m);
    if (code & DLGC_WANTMESSAGE) return false;
    switch (m.wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return false;
            bool back = GetKeyState(VK_SHIFT) < 0;
            if (HWND next = next_tab_stop(dialog, focus, back)) dialog_set_focus(dialog, next);
            return true;
        }
        case VK_RETURN: {
            if (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON) {
                press_button(dialog, static_cast<int16_t>(find(focus)->id));
                return true;
            }
            LRESULT def = send(dialog, DM_GETDEFID, 0, 0);
            press_button(dialog,
                         HIWORD(def) == DC_HASDEFID ? static_cast<int16_t>(LOWORD(def)) : IDOK);
            return true;
        }
        case VK_ESCAPE: press_button(dialog, IDCANCEL); return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return false;
            bool back = m.wParam == VK_LEFT || m.wParam == VK_UP;
            if (HWND next = next_in_group(dialog, focus, back)) dialog_set_focus(dialog, next);
            return true;
        }
        default: return false;
    }
}

}  // namespace

void dialog_focus_moved(HWND dialog, HWND control) {
    DialogData* d = dialog_data(dialog);
    if (!d) return;
    // Remembered at once, however the focus came: disabling the dialog (as the owner of a modal
    // child) drops the focus before the dialog is deactivated, and the focus must come back here.
    d->saved_focus = control;
    LRESULT code = dlg_code(control, nullptr);
    bool on_push_button = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    // The push button with the focus looks like the default one; with the focus anywhere else,
    // the dialog's own default button does.
    for (HWND c : controls_of(dialog)) {
        Window* w = find(c);
        LRESULT kind = dlg_code(c, nullptr);
        if (!w || !(kind & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        bool should_be_default =
            on_push_button ? c == control : static_cast<int16_t>(w->id) == d->default_id;
        bool is_default = (kind & DLGC_DEFPUSHBUTTON) != 0;
        if (should_be_default != is_default)
            send(c, BM_SETSTYLE, should_be_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void dialog_set_focus(HWND dialog, HWND control) {
    if (!control) return;
    set_focus(control);
    if (dlg_code(control, nullptr) & DLGC_HASSETSEL)
        send(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    if (DialogData* d = dialog_data(dialog)) d->saved_focus = control;
}

bool dialog_message(HWND dialog, const MSG& m) {
    if (!find(dialog) || !belongs_to(m.hwnd, dialog)) return false;
    switch (m.message) {
        case WM_KEYDOWN: return key_down(dialog, m);
        case WM_SYSCHAR:
            if (mnemonic(dialog, static_cast<int>(m.wParam))) return true;
            return false;
        case WM_CHAR: {
            LRESULT code = dlg_code(focus_window(), &m);
            if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return false;
            if (m.wParam == '\t' || m.wParam == '\r' || m.wParam == 0x1B) return true;
            return mnemonic(dialog, static_cast<int>(m.wParam));
        }
        default: return false;
    }
}

}  // namespace tav::user
