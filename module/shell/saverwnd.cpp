// The saver window's procedure: creation, destruction, background and timer; every other
// message goes to the window's default processing in saverdef.cpp.
#include <cstdlib>
#include <ctime>

#include "animation/polygon.h"
#include "settings/settings.h"
#include "shell/shell.h"

#define WIPE_INTERVAL 1000

int16_t screenWidth;
int16_t screenHeight;
static int16_t tickCounter;

// The timer period for a speed. Speeds from 1 to 1000 give 1000 / speed milliseconds; a value
// edited into the profile outside that range (0 would divide by zero, a negative speed gives a
// negative period and anything above 1000 a period of 0) runs at the nearest end of the range
// that the setup dialog offers and shows.
static UINT TimerPeriod(int16_t speed) {
    if (speed < 1) speed = MIN_SPEED;
    if (speed > 1000) speed = MAX_SPEED;
    return (UINT)(int16_t)(1000 / speed);
}

static void OnCreate(HWND hWnd) {
    screenWidth = (int16_t)GetSystemMetrics(SM_CXSCREEN);
    screenHeight = (int16_t)GetSystemMetrics(SM_CYSCREEN);
    SetTimer(hWnd, ID_SAVERTIMER, TimerPeriod(SaverSettings.speed), NULL);
    srand((unsigned)(time(NULL) & 0xFFFF));
    InitVertices();
}

static void OnTimer(void) {
    AnimateStep();
    tickCounter = (int16_t)(tickCounter + 1);
    if (tickCounter % WIPE_INTERVAL == 0) ClearScreen();
}

LRESULT CALLBACK SCREENSAVERPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: OnCreate(hWnd); break;
        case WM_DESTROY: KillTimer(hWnd, ID_SAVERTIMER); break;
        case WM_ERASEBKGND: return 1;
        case WM_TIMER: OnTimer(); return 0;
    }
    return SaverDefaultProc(hWnd, msg, wParam, lParam);
}
