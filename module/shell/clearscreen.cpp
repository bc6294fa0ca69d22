// Wipes the whole screen black through the saver window.
#include "shell/shell.h"

void ClearScreen(void) {
    HDC hDC = GetDC(hMainWindow);
    int cx, cy;

    // The brush that was selected before is not restored: a common context starts afresh.
    SelectObject(hDC, GetStockObject(BLACK_BRUSH));
    cx = GetSystemMetrics(SM_CXSCREEN);
    cy = GetSystemMetrics(SM_CYSCREEN);
    Rectangle(hDC, 0, 0, cx, cy);
    ReleaseDC(hMainWindow, hDC);
}
