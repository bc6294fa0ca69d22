// The module's saver window in a preview or over every monitor; see saver_window.h.
#include "saver_window.h"

#include "blank_monitors.h"

namespace tav::native {
namespace {

// How often a preview looks whether the window it draws in is still there.
constexpr UINT kHostWatchPeriod = 200;

HWND previewHost;
HWND previewWindow;
SIZE previewSize;
WNDPROC moduleWindowProc;

bool IsUserInput(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ||
           (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_ACTIVATE;
}

// The preview's window procedure in front of the module's: no input ends a preview or asks for
// the password.
LRESULT CALLBACK PreviewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsUserInput(msg)) return 0;
    return CallWindowProcA(moduleWindowProc, hWnd, msg, wParam, lParam);
}

// Destroying the host destroys the preview's window with it, and the module's saver ends on
// that. A host whose process ends may take the preview's window along without a word to this
// process, though, so the watch is a timer of the thread, not of that window: it ends the
// preview once either window is gone.
void CALLBACK WatchHost(HWND, UINT, UINT_PTR, DWORD) {
    if (IsWindow(previewHost) && IsWindow(previewWindow)) return;
    if (IsWindow(previewWindow)) DestroyWindow(previewWindow);
    else PostQuitMessage(0);
}

// A disabled child: the system gives it neither the focus nor the mouse, so a click in the
// preview goes to the settings, as it would without a saver drawing there.
HWND CreatePreviewWindow(LPCSTR lpClassName, LPCSTR lpWindowName, HINSTANCE hInstance,
                         LPVOID lpParam) {
    HWND hWnd =
        CreateWindowExA(0, lpClassName, lpWindowName, WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                        previewSize.cx, previewSize.cy, previewHost, nullptr, hInstance, lpParam);
    if (hWnd == nullptr) return nullptr;
    moduleWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviewProc)));
    previewWindow = hWnd;
    SetTimer(nullptr, 0, kHostWatchPeriod, WatchHost);
    return hWnd;
}

}  // namespace

void BeginPreview(HWND host) {
    RECT client{};
    GetClientRect(host, &client);
    previewHost = host;
    previewSize = {client.right - client.left, client.bottom - client.top};
}

HWND CreateSaverWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                       int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                       LPVOID lpParam) {
    if (previewHost != nullptr)
        return CreatePreviewWindow(lpClassName, lpWindowName, hInstance, lpParam);
    HWND hWnd = CreateWindowExA(0, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight,
                                hWndParent, hMenu, hInstance, lpParam);
    if (hWnd != nullptr) BlankOtherMonitors(hWnd);
    return hWnd;
}

int GetSaverSystemMetrics(int nIndex) {
    if (previewHost != nullptr && nIndex == SM_CXSCREEN) return previewSize.cx;
    if (previewHost != nullptr && nIndex == SM_CYSCREEN) return previewSize.cy;
    return GetSystemMetrics(nIndex);
}

}  // namespace tav::native
