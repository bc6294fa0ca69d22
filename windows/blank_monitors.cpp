// The black windows of the monitors beside the saver's; see blank_monitors.h.
#include "blank_monitors.h"

namespace tav::native {
namespace {

constexpr char kBlankClassName[] = "Tavelo.Blank";

HINSTANCE InstanceOf(HWND hWnd) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hWnd, GWLP_HINSTANCE));
}

bool IsClientMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }
bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

// Hands a mouse message on with its point in the saver window's client coordinates, as if the
// saver window reached over this monitor too.
void ForwardMouseMessage(HWND hBlank, HWND hSaver, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT pt = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    MapWindowPoints(hBlank, hSaver, &pt, 1);
    PostMessageA(hSaver, msg, wParam, MAKELPARAM(pt.x, pt.y));
}

LRESULT CALLBACK BlankProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hSaver = GetWindow(hWnd, GW_OWNER);
    if (IsClientMouseMessage(msg)) {
        ForwardMouseMessage(hWnd, hSaver, msg, wParam, lParam);
        return 0;
    }
    if (IsKeyMessage(msg)) {
        PostMessageA(hSaver, msg, wParam, lParam);
        return 0;
    }
    switch (msg) {
        case WM_MOUSEACTIVATE:
            // A click here must not take the activation from the saver or its password prompt.
            return MA_NOACTIVATE;
        case WM_SETCURSOR: SetCursor(nullptr); return TRUE;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

bool RegisterBlankClass(HINSTANCE hInstance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = BlankProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kBlankClassName;
    return RegisterClassA(&wc) != 0;
}

// A monitor that the saver window reaches into already shows the saver (or mirrors the one that
// does), and a black window there would cover the polygon.
BOOL CALLBACK BlankMonitor(HMONITOR, HDC, LPRECT lprcMonitor, LPARAM lParam) {
    HWND hSaver = reinterpret_cast<HWND>(lParam);
    RECT saverRect{}, overlap{};
    GetWindowRect(hSaver, &saverRect);
    if (IntersectRect(&overlap, &saverRect, lprcMonitor)) return TRUE;
    HWND hBlank = CreateWindowExA(
        WS_EX_NOACTIVATE, kBlankClassName, "", WS_POPUP, lprcMonitor->left, lprcMonitor->top,
        lprcMonitor->right - lprcMonitor->left, lprcMonitor->bottom - lprcMonitor->top, hSaver,
        nullptr, InstanceOf(hSaver), nullptr);
    if (hBlank != nullptr) ShowWindow(hBlank, SW_SHOWNOACTIVATE);
    return TRUE;
}

}  // namespace

void BlankOtherMonitors(HWND hSaverWindow) {
    if (GetSystemMetrics(SM_CMONITORS) < 2) return;
    if (!RegisterBlankClass(InstanceOf(hSaverWindow))) return;
    EnumDisplayMonitors(nullptr, nullptr, BlankMonitor, reinterpret_cast<LPARAM>(hSaverWindow));
}

}  // namespace tav::native
