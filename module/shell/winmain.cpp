// The module's entry: refuses a second instance, reads the settings, and runs either the setup
// dialog or the saver window with its message loop.
#include "settings/settings.h"
#include "shell/shell.h"

const char AppName[] = APPNAME;
HINSTANCE hAppInstance;
HWND hMainWindow;

// The option letter: the first character of the command line, or the second behind "/" or "-".
// This is the rule; the launcher and the Windows entry read the letter the same way.
static char OptionCharacter(LPCSTR lpCmdLine) {
    if (lpCmdLine[0] == '/' || lpCmdLine[0] == '-') return lpCmdLine[1];
    return lpCmdLine[0];
}

static int RunConfiguration(void) {
    RunDialog("DLG_SCRNSAVECONFIGURE", NULL, (FARPROC)SCREENSAVERCONFIGUREDIALOG);
    return 0;
}

static BOOL RegisterSaverClass(HINSTANCE hInstance) {
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, "ID_APP");
    wc.hCursor = NULL;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = AppName;
    return RegisterClass(&wc);
}

static int RunSaver(HINSTANCE hInstance) {
    MSG msg;
    HWND hWnd;
    int cx, cy;

    if (!RegisterSaverClass(hInstance)) return 1;
    cx = GetSystemMetrics(SM_CXSCREEN);
    cy = GetSystemMetrics(SM_CYSCREEN);
    hWnd = CreateWindow(AppName, AppName, WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, NULL, NULL,
                        hInstance, NULL);
    if (!hWnd) return 1;
    hMainWindow = hWnd;
    ClearScreen();
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    char option;

    (void)nCmdShow;
    hAppInstance = hInstance;
    if (hPrevInstance) return 1;
    ReadSettings();
    option = OptionCharacter(lpCmdLine);
    if (option == 's' || option == 'S') return RunSaver(hInstance);
    return RunConfiguration();
}
