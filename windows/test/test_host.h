// What the Windows test hosts share: their window, their message loop, what they read back from
// the screen, and their results, one line each: "ok   WHAT" or "FAIL WHAT".
#ifndef TAVELO_TEST_HOST_H
#define TAVELO_TEST_HOST_H

#include <windows.h>

#include <cstdint>
#include <vector>

struct HostWindow {
    HWND hTop;     // the settings' own window
    HWND hClient;  // a child filling its client area, where a preview goes
};

// A window whose client area measures `width` by `height`, shown without taking the activation,
// so that a saver running on the full screen goes on running.
HostWindow CreateHostWindow(int width, int height);

// The number by which a command line names the window.
std::uintptr_t WindowNumber(HWND hWnd);

// Answers this thread's messages for `milliseconds`, or until `hEnd` (if any) is signalled.
void PumpMessages(DWORD milliseconds, HANDLE hEnd);
// Answers this thread's messages until `hObject` is signalled; false when that takes longer
// than `limit` ms.
bool WaitAnswering(HANDLE hObject, DWORD limit);

struct Picture {
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
    int white = 0;
    int black = 0;
    int other = 0;
};

// What the screen shows in the client area of `hWnd`.
Picture ReadPicture(HWND hWnd);
// The icon drawn at `size` by `size` on black.
Picture DrawIconPicture(HICON hIcon, int size);

// Prints one result; returns `passed`.
bool Check(const char* what, bool passed);
// 0 when every check so far passed, else 1: the host's exit status.
int CheckStatus();

#endif
