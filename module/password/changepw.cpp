// The change-password dialog: asks for the old password when one is stored, takes the new one
// twice, and stores its encoded form at once.
#include "password/password.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"

#define HELP_FILE "CONTROL.HLP"
#define HELP_CONTEXT_PASSWORD 9000

static void LimitEntry(HWND hDlg, int id) {
    SendDlgItemMessage(hDlg, id, EM_LIMITTEXT, PASSWORD_MAX, 0L);
}

static void ClearEntry(HWND hDlg, int id) { SendDlgItemMessage(hDlg, id, WM_SETTEXT, 0, 0L); }

static BOOL OnInitDialog(HWND hDlg) {
    LimitEntry(hDlg, ID_OLDPASSWORD);
    LimitEntry(hDlg, ID_NEWPASSWORD);
    LimitEntry(hDlg, ID_RETYPEPASSWORD);
    if (StoredPassword[0]) {
        EnableWindow(GetDlgItem(hDlg, ID_OLDPASSWORD), TRUE);
        EnableWindow(GetDlgItem(hDlg, ID_OLDPASSWORDLABEL), TRUE);
    }
    return TRUE;
}

static BOOL OldPasswordMatches(HWND hDlg, LPSTR lpBuffer) {
    GetDlgItemText(hDlg, ID_OLDPASSWORD, lpBuffer, PASSWORD_BUFFER);
    EncodePassword(lpBuffer);
    return lstrcmpi(StoredPassword, lpBuffer) == 0;
}

// The profile trims blanks around a value, so an encoded password that began or ended with one
// would be read back as another value, or as none at all, and the saver would run unprotected.
// The encoding leaves every password of two or more characters without a blank at either end;
// a single space is the one password that it keeps blank.
static BOOL ReadsBackUnchanged(LPCSTR lpEncoded) {
    int n = lstrlen(lpEncoded);
    return n == 0 || (lpEncoded[0] != ' ' && lpEncoded[n - 1] != ' ');
}

// OK: checks the old password, compares the two new entries, and stores the new password.
// A password that cannot be written is reported, and the dialog stays open.
static void OnOK(HWND hDlg) {
    char szFirst[PASSWORD_BUFFER];
    char szSecond[PASSWORD_BUFFER];

    if (StoredPassword[0] && !OldPasswordMatches(hDlg, szFirst)) {
        MessageBox(hDlg, "The password you entered is not correct.", "Invalid Password",
                   MB_OK | MB_ICONEXCLAMATION);
        ClearEntry(hDlg, ID_OLDPASSWORD);
        return;
    }
    GetDlgItemText(hDlg, ID_NEWPASSWORD, szFirst, PASSWORD_BUFFER);
    GetDlgItemText(hDlg, ID_RETYPEPASSWORD, szSecond, PASSWORD_BUFFER);
    if (lstrcmpi(szFirst, szSecond) != 0) {
        MessageBox(hDlg, "The new password and retyped password must be identical.",
                   "Password Not Verified", MB_OK | MB_ICONEXCLAMATION);
        ClearEntry(hDlg, ID_NEWPASSWORD);
        ClearEntry(hDlg, ID_RETYPEPASSWORD);
        return;
    }
    EncodePassword(szFirst);
    if (!ReadsBackUnchanged(szFirst)) {
        MessageBox(hDlg, "A single space cannot be used as a password.", "Password Not Accepted",
                   MB_OK | MB_ICONEXCLAMATION);
        ClearEntry(hDlg, ID_NEWPASSWORD);
        ClearEntry(hDlg, ID_RETYPEPASSWORD);
        return;
    }
    if (!WritePrivateProfileString(AppName, KEY_PASSWORD, szFirst, PROFILE_FILE)) {
        MessageBox(hDlg, "The password could not be saved to CONTROL.INI.", "Password Not Saved",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(hDlg, 1);
}

static void OnCommand(HWND hDlg, WPARAM wParam, LPARAM lParam) {
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK: OnOK(hDlg); break;
        case IDCANCEL:
            WinHelp(hDlg, HELP_FILE, HELP_QUIT, 0L);
            EndDialog(hDlg, 0);
            break;
        case ID_PASSWORDHELP: WinHelp(hDlg, HELP_FILE, HELP_CONTEXT, HELP_CONTEXT_PASSWORD); break;
    }
}

static BOOL IsHandledCommand(WPARAM wParam, LPARAM lParam) {
    int id = GET_WM_COMMAND_ID(wParam, lParam);
    return id == IDOK || id == IDCANCEL || id == ID_PASSWORDHELP;
}

BOOL CALLBACK DLGSETPASSWORDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: return OnInitDialog(hDlg);
        case WM_COMMAND:
            if (!IsHandledCommand(wParam, lParam)) return FALSE;
            OnCommand(hDlg, wParam, lParam);
            return TRUE;
    }
    return FALSE;
}

int16_t RunChangePasswordDialog(void) {
    GetPrivateProfileString(AppName, KEY_PASSWORD, "", StoredPassword, PASSWORD_BUFFER,
                            PROFILE_FILE);
    return (int16_t)RunDialog("DLG_CHANGEPASSWORD", hMainWindow, (FARPROC)DLGSETPASSWORDPROC);
}
