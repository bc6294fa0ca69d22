// The dialog manager: dialogs made from templates, their modal loops, their keyboard handling
// and their default processing.
#pragma once

#include <string>
#include <vector>

#include "resources/resource_table.h"
#include "user/core/window.h"

namespace tav::user {

struct DialogData : WindowData {
    DLGPROC proc = nullptr;
    bool module_proc = true;  // false for the platform's own dialogs (message boxes)
    bool ended = false;
    int result = 0;
    HWND saved_focus = 0;
    HFONT font = 0;
    int default_id = IDOK;
    LONG msg_result = 0;
    UINT message_box_type = 0;  // a message box's MB_ flags (its icon)
};

// The class of the dialogs, under the name that Windows gives it.
constexpr const char* kDialogClassName = "#32770";

DialogData* dialog_data(HWND hwnd);

// Creates a dialog (hidden) with its controls from a template and sends WM_INITDIALOG.
// Returns 0 when the template cannot be made into a window.
HWND create_dialog(const res::DialogTemplate& tmpl, HWND owner, DLGPROC proc, bool module_proc);
// The parts of create_dialog, for dialogs that are laid out in pixels (message boxes): the
// dialog window (hidden, with its data), the window rectangle for a client area kept on the
// screen, and WM_INITDIALOG with the first focus.
HWND create_dialog_window(LPCSTR caption, DWORD style, const Rect& window_rect, HWND owner,
                          DLGPROC proc, bool module_proc, HFONT font);
Rect dialog_window_rect(const Rect& client, DWORD style);
// A visible child control of a dialog laid out in pixels, in the dialog's font.
HWND add_dialog_control(HWND dialog, const char* cls, const char* text, DWORD style, const Rect& r,
                        int id, HFONT font);
// The whole window of a dialog with this client area and style, wherever that lies.
Rect window_for_client(const Rect& client, DWORD style);
void init_dialog(HWND dialog);
HWND first_tab_stop(HWND dialog);

// Runs a created dialog modally until EndDialog, and destroys it; its end value.
int run_modal(HWND dialog, HWND owner);
// Keyboard handling of a dialog for one message: Tab, Enter, Escape, arrows and mnemonics.
// True when the message was used up.
bool dialog_message(HWND dialog, const MSG& msg);
// Moves the focus to a control as the dialog manager does (edits get all their text selected).
void dialog_set_focus(HWND dialog, HWND control);
// The focus came to a control of a dialog by any way (Tab, a click, a mnemonic): the default
// push button's look follows it.
void dialog_focus_moved(HWND dialog, HWND control);
void register_dialog_class();
// The defaults of a dialog window for a message that its dialog procedure left alone.
LRESULT default_dialog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Gives a dialog window being created the data that create_dialog prepared for it.
void adopt_pending_dialog_data(Window* w);

}  // namespace tav::user
