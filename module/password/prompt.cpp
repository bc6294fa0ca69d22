// The password prompt: guards the close of a protected saver.
#include "password/password.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"

// Decides whether the saver may close. VerifyPassword loads the encoded password into
// StoredPassword and then runs the dialog, whose OK encodes the typed text the same way and
// compares the two without regard to case. A result of 1 permits the close, Cancel gives 0, and a
// mismatch clears the entry and leaves the dialog open.
static void OnOK(HWND hDlg) {
    char szTyped[PASSWORD_BUFFER];

    GetDlgItemText(hDlg, ID_PASSWORD, szTyped, PASSWORD_BUFFER);
    EncodePassword(szTyped);
    if (lstrcmpi(StoredPassword, szTyped) == 0) {
        EndDialog(hDlg, 1);
        return;
    }
    MessageBox(hDlg, "The password you entered is not correct.", "Invalid password",
               MB_OK | MB_ICONEXCLAMATION);
    SendDlgItemMessage(hDlg, ID_PASSWORD, WM_SETTEXT, 0, 0L);
}

BOOL CALLBACK DLGGETPASSWORDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SendDlgItemMessage(hDlg, ID_PASSWORD, EM_LIMITTEXT, PASSWORD_MAX, 0L);
            return TRUE;
        case WM_COMMAND:
            switch (GET_WM_COMMAND_ID(wParam, lParam)) {
                case IDOK: OnOK(hDlg); return TRUE;
                case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
            }
            break;
    }
    return FALSE;
}

int16_t VerifyPassword(void) {
    if (!SaverSettings.passwordProtected) return 1;
    // An empty or missing password leaves nothing to ask for, so the close is permitted even with
    // protection switched on.
    if (GetPrivateProfileString(AppName, KEY_PASSWORD, "", StoredPassword, PASSWORD_BUFFER,
                                PROFILE_FILE) == 0)
        return 1;
    return (int16_t)RunDialog("DLG_ENTERPASSWORD", hMainWindow, (FARPROC)DLGGETPASSWORDPROC);
}
