// The module's dialogs and their owner; see module_dialog.h.
#include "module_dialog.h"

namespace tav::native {
namespace {

HWND setupDialogOwner;
int openDialogs;

}  // namespace

void SetSetupDialogOwner(HWND hOwner) { setupDialogOwner = hOwner; }

// Only the outermost dialog gets the settings' window. A dialog that the module opens from the
// setup dialog without an owner keeps having none, as it has on a plain "/c".
int RunModuleDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                    DLGPROC lpDialogFunc) {
    if (hWndParent == nullptr && openDialogs == 0) hWndParent = setupDialogOwner;
    ++openDialogs;
    INT_PTR result = DialogBoxParamA(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
    --openDialogs;
    return static_cast<int>(result);
}

}  // namespace tav::native
