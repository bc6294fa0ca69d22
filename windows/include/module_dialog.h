// The module's modal dialogs, with the owner that the Screen Saver settings asked for.
#ifndef TAVELO_MODULE_DIALOG_H
#define TAVELO_MODULE_DIALOG_H

#include <windows.h>

namespace tav::native {

// Makes `hOwner` the owner of the module's first dialog, which it opens without one: the setup
// dialog of "/c:HWND". The system places the dialog over its owner and disables the owner until
// the dialog ends.
void SetSetupDialogOwner(HWND hOwner);

// The module's DialogBox: its end value as an int, as 16-bit Windows returned it.
int RunModuleDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                    DLGPROC lpDialogFunc);

}  // namespace tav::native

#endif
