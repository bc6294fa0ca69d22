// The module's WinHelp. Current Windows no longer has the help viewer that CONTROL.HLP was made
// for, so the topics that the platform's help window shows are shown here in a message box of
// the system's own, with the same text.
#ifndef TAVELO_HELP_VIEWER_H
#define TAVELO_HELP_VIEWER_H

#include <windows.h>

namespace tav::native {

BOOL ShowHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);

}  // namespace tav::native

#endif
