// Where the module's saver window goes. The module creates it as a pop-up of the screen's size
// at the top left; this build puts it in one of two places instead:
// - in a preview, a child of the window that the Screen Saver settings gave, filling its client
//   area, with the screen metrics reporting that area's size, so that the module draws its
//   animation at the preview's own size; input never reaches it;
// - on the full screen, where it is made as the module asks, on the primary monitor, and every
//   other monitor gets a black window that passes its input on to it.
#ifndef TAVELO_SAVER_WINDOW_H
#define TAVELO_SAVER_WINDOW_H

#include <windows.h>

namespace tav::native {

// Makes the saver window of this run a preview inside `host`, which must be a window.
void BeginPreview(HWND host);

// The module's CreateWindow and GetSystemMetrics.
HWND CreateSaverWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                       int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                       LPVOID lpParam);
int GetSaverSystemMetrics(int nIndex);

}  // namespace tav::native

#endif
