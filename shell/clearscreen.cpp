// Wipes the whole screen black through the saver window.
#include "shell/shell.h"

void ClearScreen(void) {
    HDC hDC = GetDC(hMainWindow);
    // The brush that was selected before is not restored: a common context starts afresh.
    SelectObject(hDC, GetStockObject(BLACK_BRUSH));
    Rectangle(hDC, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ReleaseDC(hMainWindow, hDC);
}
