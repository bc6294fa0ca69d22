// Runs a modal dialog of the module through a procedure instance made for it.
#include "shell/shell.h"

int RunDialog(LPCSTR lpTemplateName, HWND hOwner, FARPROC lpDialogProc) {
    FARPROC lpProc = MakeProcInstance(lpDialogProc, hAppInstance);
    int result = DialogBox(hAppInstance, lpTemplateName, hOwner, (DLGPROC)lpProc);
    FreeProcInstance(lpProc);
    return result;
}
