// What the Windows test hosts share; see test_host.h.
#include "test_host.h"

#include <cstdio>

namespace {

constexpr char kClassName[] = "TaveloSettingsHost";
constexpr DWORD kTopStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

// The flag is set only when registration succeeds, so a failed attempt is repeated on the next
// call, while a second host window reuses the class.
void RegisterHostClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = kClassName;
    registered = RegisterClassA(&wc) != 0;
}

// Only ever grows, so one failed check settles the exit status whatever passes later.
int failures;

}  // namespace

bool Check(const char* what, bool passed) {
    std::printf("%s %s\n", passed ? "ok  " : "FAIL", what);
    // Flushed line by line, so that results already printed are not lost if the host crashes or is
    // killed.
    std::fflush(stdout);
    if (!passed) ++failures;
    return passed;
}

int CheckStatus() { return failures == 0 ? 0 : 1; }

HostWindow CreateHostWindow(int width, int height) {
    RegisterHostClass();
    RECT frame = {0, 0, width, height};
    // Grows the rectangle outward from the client area, so left and top turn negative: with
    // 3-pixel borders a width of 100 becomes -3 to 103, and right minus left gives 106.
    AdjustWindowRectEx(&frame, kTopStyle, FALSE, WS_EX_NOACTIVATE);
    HostWindow host{};
    host.hTop = CreateWindowExA(WS_EX_NOACTIVATE, kClassName, "Tavelo test settings", kTopStyle, 40,
                                40, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    host.hClient = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                   host.hTop, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(host.hTop, SW_SHOWNOACTIVATE);
    UpdateWindow(host.hTop);
    return host;
}

std::uintptr_t WindowNumber(HWND hWnd) { return reinterpret_cast<std::uintptr_t>(hWnd); }

void PumpMessages(DWORD milliseconds, HANDLE hEnd) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // The queue is emptied before each wait, because the wait below wakes only for input that
        // has arrived since the queue was last looked at. Even a call with 0 milliseconds answers
        // what is pending.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        DWORD spent = GetTickCount() - start;
        if (spent >= milliseconds) return;
        DWORD count = hEnd != nullptr ? 1 : 0;
        DWORD woken =
            MsgWaitForMultipleObjects(count, &hEnd, FALSE, milliseconds - spent, QS_ALLINPUT);
        // With no handle, WAIT_OBJECT_0 means that messages came in, hence the test of `count`.
        // With one, messages give WAIT_OBJECT_0 + 1 and the loop goes round.
        if (count == 1 && woken == WAIT_OBJECT_0) return;
    }
}

// `hObject` must stay signalled, as a process or a manual-reset event does: the pump's wait ends
// on it first, then the zero-length wait here has to see it again.
bool WaitAnswering(HANDLE hObject, DWORD limit) {
    DWORD start = GetTickCount();
    while (WaitForSingleObject(hObject, 0) == WAIT_TIMEOUT) {
        DWORD spent = GetTickCount() - start;
        if (spent >= limit) return false;
        PumpMessages(limit - spent, hObject);
    }
    return true;
}

namespace {

// A 32-bit DIB section of `width` by `height`, rows from the top, selected into a memory DC.
struct Canvas {
    HDC hMemory = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOld = nullptr;
    // Belongs to `hBitmap` and is valid only until that is deleted.
    void* bits = nullptr;
    int pixels = 0;

    Canvas(HDC hScreen, int width, int height) : pixels(width * height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        hMemory = CreateCompatibleDC(hScreen);
        hBitmap = CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        hOld = SelectObject(hMemory, hBitmap);
    }
    // The old bitmap goes back first, since a bitmap should not be deleted while selected into a
    // DC.
    ~Canvas() {
        SelectObject(hMemory, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hMemory);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Picture Read() const {
        // GDI may batch drawing calls, so they must be completed before the bits are read
        // directly.
        GdiFlush();
        Picture picture;
        const auto* pixel = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; bits != nullptr && i < pixels; ++i) {
            // Drops the unused top byte, which would otherwise spoil the comparisons with white
            // and black.
            std::uint32_t rgb = pixel[i] & 0xFFFFFF;
            picture.pixels.push_back(rgb);
            if (rgb == 0xFFFFFF) ++picture.white;
            else if (rgb == 0) ++picture.black;
            else ++picture.other;
        }
        return picture;
    }
};

}  // namespace

Picture ReadPicture(HWND hWnd) {
    RECT client{};
    GetClientRect(hWnd, &client);
    POINT origin = {0, 0};
    ClientToScreen(hWnd, &origin);
    HDC hScreen = GetDC(nullptr);
    Picture picture;
    {
        Canvas canvas(hScreen, client.right, client.bottom);
        // Copies from the screen rather than the window, so another window lying on top shows up
        // in the picture too.
        BitBlt(canvas.hMemory, 0, 0, client.right, client.bottom, hScreen, origin.x, origin.y,
               SRCCOPY);
        picture = canvas.Read();
    }
    ReleaseDC(nullptr, hScreen);
    return picture;
}

Picture DrawIconPicture(HICON hIcon, int size) {
    HDC hScreen = GetDC(nullptr);
    Picture picture;
    {
        Canvas canvas(hScreen, size, size);
        RECT all = {0, 0, size, size};
        FillRect(canvas.hMemory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Without an icon the picture stays wholly black: at size 16, `black` is 256 and the other
        // counts are 0.
        if (hIcon != nullptr)
            DrawIconEx(canvas.hMemory, 0, 0, hIcon, size, size, 0, nullptr, DI_NORMAL);
        picture = canvas.Read();
    }
    ReleaseDC(nullptr, hScreen);
    return picture;
}
