// The declarations that the module is compiled against in the native Windows build: the
// system's own headers, plus the few things that the module was written to find in its
// declarations header and that those headers give differently or not at all. Only the module's
// sources include this file; the entry adapter does not.
#ifndef TAVELO_WINAPI_H
#define TAVELO_WINAPI_H

#include <cstdint>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "help_viewer.h"
#include "module_dialog.h"
#include "saver_window.h"
#include "user_profile.h"

// ---- Message crackers with the packing of 32- and 64-bit Windows ----
// 16-bit Windows packed the control handle and the notification code into lParam; here the
// notification code or scroll position travels in the high word of wParam and lParam holds the
// whole handle.
#define GET_WM_COMMAND_ID(wp, lp) ((void)(lp), (int)LOWORD(wp))
#define GET_WM_COMMAND_HWND(wp, lp) ((void)(wp), (HWND)(lp))
#define GET_WM_COMMAND_CMD(wp, lp) ((void)(lp), (int)HIWORD(wp))
#define GET_WM_COMMAND_MPS(id, hwnd, cmd) (WPARAM) MAKELONG(id, cmd), (LPARAM)(hwnd)
#define GET_WM_HSCROLL_CODE(wp, lp) ((void)(lp), (int)LOWORD(wp))
#define GET_WM_HSCROLL_POS(wp, lp) ((void)(lp), (int)(int16_t)HIWORD(wp))
#define GET_WM_HSCROLL_HWND(wp, lp) ((void)(wp), (HWND)(lp))
#define GET_WM_HSCROLL_MPS(code, pos, hwnd) (WPARAM) MAKELONG(code, pos), (LPARAM)(hwnd)
#define GET_WM_ACTIVATE_STATE(wp, lp) ((void)(lp), (int)LOWORD(wp))
#define GET_WM_ACTIVATE_HWND(wp, lp) ((void)(wp), (HWND)(lp))
#define GET_WM_ACTIVATE_MPS(state, hwnd, minimized) \
    (WPARAM) MAKELONG(state, minimized), (LPARAM)(hwnd)

// ---- Procedure instances ----
// There are no procedure instances on 32- and 64-bit Windows: the system header maps making one
// to the procedure itself, and freeing one to an expression that is then discarded unused.
#undef FreeProcInstance
#define FreeProcInstance(lpProc) ((void)(lpProc))

// ---- Dialogs ----
// The module keeps a dialog's end value in an int, as 16-bit Windows returned it; its setup
// dialog is owned by the window that the Screen Saver settings name.
#undef DialogBox
#define DialogBox tav::native::RunModuleDialog

// ---- The saver window ----
// A preview puts it inside the settings' window at the preview's size; on the full screen it
// is made as the module asks, and the other monitors are blanked beside it.
#undef CreateWindow
#define CreateWindow tav::native::CreateSaverWindow
#define GetSystemMetrics tav::native::GetSaverSystemMetrics

// ---- Help ----
// The old help viewer is gone from current Windows; the same topics are shown another way.
#undef WinHelp
#define WinHelp tav::native::ShowHelp

// ---- Private profile files ----
// A bare file name such as "CONTROL.INI" would land in the Windows directory, which a normal user
// may not write; these calls resolve it in the user's own application data folder instead.
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef WritePrivateProfileString
#define GetPrivateProfileInt tav::native::GetUserProfileInt
#define GetPrivateProfileString tav::native::GetUserProfileString
#define WritePrivateProfileString tav::native::WriteUserProfileString

#endif
