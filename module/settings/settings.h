// The saver's settings: speed and password protection, kept in the profile section AppName of
// CONTROL.INI, and the setup dialog that changes them.
#ifndef TAVELO_SETTINGS_H
#define TAVELO_SETTINGS_H

#include "winapi.h"

#define PROFILE_FILE "CONTROL.INI"
#define KEY_SPEED "Speed"
#define KEY_PWPROTECTED "PWProtected"
#define KEY_PASSWORD "Password"

// The speeds that the setup dialog offers, and the one a missing key gives.
#define MIN_SPEED 10
#define MAX_SPEED 200
#define DEFAULT_SPEED 100

struct SAVERSETTINGS {
    int16_t speed;
    WORD passwordProtected;
};

extern SAVERSETTINGS SaverSettings;
extern HWND hSpeedScrollBar;

void ReadSettings(void);
// The settings that WriteSettings stored, as a combination of these bits.
#define SAVED_PWPROTECTED 0x0001
#define SAVED_SPEED 0x0002
#define SAVED_ALL (SAVED_PWPROTECTED | SAVED_SPEED)

// Writes PWProtected and Speed; returns the SAVED_ bits of those that were written.
UINT WriteSettings(void);

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
