// The module's saver window in a preview or over every monitor; see saver_window.h.
#include "saver_window.h"

#include "blank_monitors.h"

namespace tav::native {
namespace {

// How often a preview looks whether the window it draws in is still there. Destroying that
// window destroys the preview with it; the look also ends a preview whose host went away
// without that, for example when its process ended.
constexpr UINT_PTR kHostWatchTimer = 0x5456;
constexpr UINT kHostWatchPeriod = 200;

HWND previewHost;
SIZE previewSize;
WNDPROC moduleWindowProc;

bool IsUserInput(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ||
           (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_ACTIVATE;
}

// The preview's window procedure in front of the module's: no input ends a preview or asks for
// the password, and the host watch's timer is the preview's own, not the animation's.
LRESULT CALLBACK PreviewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsUserInput(msg)) return 0;
    if (msg == WM_TIMER && wParam == kHostWatchTimer) {
        if (!IsWindow(previewHost)) DestroyWindow(hWnd);
        return 0;
    }
    if (msg == WM_DESTROY) KillTimer(hWnd, kHostWatchTimer);
    return CallWindowProcA(moduleWindowProc, hWnd, msg, wParam, lParam);
}

// A disabled child: the system gives it neither the focus nor the mouse, so a click in the
// preview goes to the settings, as it would without a saver drawing there.
HWND CreatePreviewWindow(LPCSTR lpClassName, LPCSTR lpWindowName, HINSTANCE hInstance,
                         LPVOID lpParam) {
    HWND hWnd = CreateWindowExA(0, lpClassName, lpWindowName,
                                WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, previewSize.cx,
                                previewSize.cy, previewHost, nullptr, hInstance, lpParam);
    if (hWnd == nullptr) return nullptr;
    moduleWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviewProc)));
    SetTimer(hWnd, kHostWatchTimer, kHostWatchPeriod, nullptr);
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
                       int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                       HINSTANCE hInstance, LPVOID lpParam) {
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
