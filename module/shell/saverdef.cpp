// The saver window's default processing: watches for input, turns it into one close request, asks
// whether the saver may close, and ends the message loop when the window is destroyed.
#include "password/password.h"
#include "shell/shell.h"

#define MOVE_THRESHOLD 25

static POINT recordedCursorPos = {-1, -1};
static BOOL inCloseRequest;

static void PostCloseRequest(HWND hWnd) { PostMessage(hWnd, WM_CLOSEREQUEST, 0, 0L); }

// The watch starts afresh with each saver window: no cursor position recorded yet, and no close
// request under way.
static void OnCreate(void) {
    recordedCursorPos.x = -1;
    recordedCursorPos.y = -1;
    inCloseRequest = FALSE;
}

static void OnActivate(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    if (GET_WM_ACTIVATE_STATE(wParam, lParam) != WA_INACTIVE || inCloseRequest)
        GetCursorPos(&recordedCursorPos);
    else PostCloseRequest(hWnd);
}

// The distance along one axis, compared by its size: a movement to the left or upwards ends the
// saver as surely as one to the right or downwards.
static BOOL MovedTooFar(int now, int recorded) {
    int16_t difference = (int16_t)(now - recorded);
    return difference > MOVE_THRESHOLD || difference < -MOVE_THRESHOLD;
}

static void OnMouseMove(HWND hWnd) {
    POINT pt;

    if (inCloseRequest) return;
    SetCursor(NULL);
    GetCursorPos(&pt);
    if (recordedCursorPos.x == -1 || recordedCursorPos.y == -1) {
        recordedCursorPos = pt;
        return;
    }
    if (MovedTooFar(pt.x, recordedCursorPos.x)) PostCloseRequest(hWnd);
    else if (MovedTooFar(pt.y, recordedCursorPos.y)) PostCloseRequest(hWnd);
}

static void DiscardMessages(HWND hWnd, UINT first, UINT last) {
    MSG msg;
    while (PeekMessage(&msg, hWnd, first, last, PM_REMOVE)) {}
}

static void OnCloseRequest(HWND hWnd) {
    if (inCloseRequest) return;
    inCloseRequest = TRUE;
    if (VerifyPassword() == 1) PostMessage(hWnd, WM_CLOSE, 0, 0L);
    inCloseRequest = FALSE;
    DiscardMessages(hWnd, WM_MOUSEFIRST, WM_MOUSELAST);
    DiscardMessages(hWnd, WM_KEYFIRST, WM_KEYLAST);
}

LRESULT SaverDefaultProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: OnCreate(); break;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_ACTIVATE: OnActivate(hWnd, wParam, lParam); break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!inCloseRequest) PostCloseRequest(hWnd);
            break;
        case WM_MOUSEMOVE: OnMouseMove(hWnd); break;
        case WM_CLOSEREQUEST: OnCloseRequest(hWnd); break;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}
