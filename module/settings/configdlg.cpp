// The setup dialog: the speed scroll bar and the password options.
#include "password/password.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"

// Lets the user edit the speed and the password protection. Opening the dialog reads the profile
// into SaverSettings and sets the controls from it. While it is open, the speed lives in the
// scroll bar's position and the protection flag in SaverSettings. OK has WriteSettings collect and
// store both, and Cancel ends the dialog without writing either.
#define PAGE_STEP 10

static void EnableSetPassword(HWND hDlg) {
    EnableWindow(GetDlgItem(hDlg, ID_SETPASSWORD), SaverSettings.passwordProtected);
}

static BOOL OnInitDialog(HWND hDlg) {
    // The change-password dialog takes its owner from hMainWindow, so while setup runs that has to
    // be this dialog.
    hMainWindow = hDlg;
    ReadSettings();
    hSpeedScrollBar = GetDlgItem(hDlg, ID_SPEEDBAR);
    // The range is set before the position, so that the stored speed is placed on the 10 to 200
    // scale.
    SetScrollRange(hSpeedScrollBar, SB_CTL, MIN_SPEED, MAX_SPEED, FALSE);
    SetScrollPos(hSpeedScrollBar, SB_CTL, SaverSettings.speed, TRUE);
    CheckDlgButton(hDlg, ID_PWPROTECTED, SaverSettings.passwordProtected);
    EnableSetPassword(hDlg);
    return TRUE;
}

// What the user is told when not every setting could be written: which one is stored.
static LPCSTR NotSavedText(UINT saved) {
    switch (saved) {
        case SAVED_PWPROTECTED:
            return "The password protection setting was saved, but the speed could not be saved "
                   "to CONTROL.INI.";
        case SAVED_SPEED:
            return "The speed was saved, but the password protection setting could not be saved "
                   "to CONTROL.INI.";
        default: return "The settings could not be saved to CONTROL.INI.";
    }
}

// OK: the settings are stored and the dialog ends. When the profile cannot be written the user
// is told what was stored, and the dialog stays open so that the choices are not lost.
static void OnOK(HWND hDlg) {
    // WriteSettings takes the speed from the scroll bar itself, so it has to run before EndDialog
    // destroys the controls.
    UINT saved = WriteSettings();
    if (saved != SAVED_ALL) {
        MessageBox(hDlg, NotSavedText(saved), "Settings Not Saved", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(hDlg, 1);
}

static void OnProtectedClicked(HWND hDlg) {
    // This changes memory only: after Cancel the flag stays flipped until ReadSettings runs again.
    SaverSettings.passwordProtected ^= 1;
    CheckDlgButton(hDlg, ID_PWPROTECTED, SaverSettings.passwordProtected);
    EnableSetPassword(hDlg);
}

static void OnCommand(HWND hDlg, WPARAM wParam, LPARAM lParam) {
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK: OnOK(hDlg); break;
        case IDCANCEL: EndDialog(hDlg, 0); break;
        // A password changed there is stored at once, so Cancel in this dialog does not undo it.
        case ID_SETPASSWORD: RunChangePasswordDialog(); break;
        case ID_PWPROTECTED: OnProtectedClicked(hDlg); break;
    }
}

// Works out the new position without limiting it: a page down from 195 gives 205, which is past
// MAX_SPEED, so the bounds are left to the bar's own range.
static int16_t ScrolledPosition(HWND hScroll, int code, int thumb) {
    int16_t pos = (int16_t)GetScrollPos(hScroll, SB_CTL);
    int nMin, nMax;

    switch (code) {
        case SB_LINEUP: return (int16_t)(pos - 1);
        case SB_LINEDOWN: return (int16_t)(pos + 1);
        case SB_PAGEUP: return (int16_t)(pos - PAGE_STEP);
        case SB_PAGEDOWN: return (int16_t)(pos + PAGE_STEP);
        case SB_THUMBPOSITION: return (int16_t)thumb;
        case SB_TOP: GetScrollRange(hScroll, SB_CTL, &nMin, &nMax); return (int16_t)nMin;
        case SB_BOTTOM: GetScrollRange(hScroll, SB_CTL, &nMin, &nMax); return (int16_t)nMax;
        // Other codes, such as SB_THUMBTRACK during a drag, keep the old position; the bar moves
        // when the thumb is released.
        default: return pos;
    }
}

static void OnHScroll(WPARAM wParam, LPARAM lParam) {
    HWND hScroll = GET_WM_HSCROLL_HWND(wParam, lParam);
    int16_t pos = ScrolledPosition(hScroll, GET_WM_HSCROLL_CODE(wParam, lParam),
                                   GET_WM_HSCROLL_POS(wParam, lParam));
    SetScrollPos(hScroll, SB_CTL, pos, TRUE);
}

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: return OnInitDialog(hDlg);
        case WM_COMMAND: OnCommand(hDlg, wParam, lParam); return TRUE;
        case WM_HSCROLL: OnHScroll(wParam, lParam); return TRUE;
    }
    return FALSE;
}
