// Reading and writing the numeric settings in the profile.
#include "settings/settings.h"
#include "shell/shell.h"

SAVERSETTINGS SaverSettings;
HWND hSpeedScrollBar;

void ReadSettings(void) {
    // Any non-zero value means protection on. It is kept as 1, so that the setup dialog's check
    // box, which flips the flag between 0 and 1, turns a hand-edited 2 or -1 off at one click.
    SaverSettings.passwordProtected =
        GetPrivateProfileInt(AppName, KEY_PWPROTECTED, 0, PROFILE_FILE) != 0 ? 1 : 0;
    SaverSettings.speed =
        (int16_t)GetPrivateProfileInt(AppName, KEY_SPEED, DEFAULT_SPEED, PROFILE_FILE);
}

static BOOL WriteNumber(LPCSTR lpKey, int value) {
    char szText[10];
    wsprintf(szText, "%d", value);
    return WritePrivateProfileString(AppName, lpKey, szText, PROFILE_FILE);
}

UINT WriteSettings(void) {
    UINT saved = 0;
    if (WriteNumber(KEY_PWPROTECTED, (int)SaverSettings.passwordProtected))
        saved |= SAVED_PWPROTECTED;
    SaverSettings.speed = (int16_t)GetScrollPos(hSpeedScrollBar, SB_CTL);
    if (WriteNumber(KEY_SPEED, SaverSettings.speed)) saved |= SAVED_SPEED;
    return saved;
}
