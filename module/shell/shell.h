// The saver shell: the module's entry, the saver window and the state that the other parts of the
// module share with it.
#ifndef TAVELO_SHELL_H
#define TAVELO_SHELL_H

#include "winapi.h"

// The application name: class name and title of the saver window, and the profile section.
#define APPNAME "Screen Saver.Tavelo"
extern const char AppName[];

// The private message by which the saver window asks itself to close.
#define WM_CLOSEREQUEST (WM_USER + 200)

// The saver's only timer, owned by the saver window.
#define ID_SAVERTIMER 1

extern HINSTANCE hAppInstance;
extern HWND hMainWindow;
extern int16_t screenWidth;
extern int16_t screenHeight;

LRESULT CALLBACK SCREENSAVERPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SaverDefaultProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ClearScreen(void);
// Runs a dialog template modally with a procedure instance of `lpDialogProc`; its end value.
int RunDialog(LPCSTR lpTemplateName, HWND hOwner, FARPROC lpDialogProc);

#endif
