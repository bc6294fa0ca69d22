// Reading and writing the numeric settings in the profile.
#include "settings/settings.h"
#include "shell/shell.h"

SAVERSETTINGS SaverSettings;
HWND hSpeedScrollBar;

void ReadSettings(void) {
    SaverSettings.passwordProtected = GetPrivateProfileInt(AppName, KEY_PWPROTECTED, 0, PROFILE_FILE);
    SaverSettings.speed =
        (int16_t)GetPrivateProfileInt(AppName, KEY_SPEED, DEFAULT_SPEED, PROFILE_FILE);
}

static BOOL WriteNumber(LPCSTR lpKey, int value) {
    char szText[10];
    wsprintf(szText, "%d", value);
    return WritePrivateProfileString(AppName, lpKey, szText, PROFILE_FILE);
}

BOOL WriteSettings(void) {
    BOOL bProtectedWritten = WriteNumber(KEY_PWPROTECTED, (int)SaverSettings.passwordProtected);
    SaverSettings.speed = (int16_t)GetScrollPos(hSpeedScrollBar, SB_CTL);
    BOOL bSpeedWritten = WriteNumber(KEY_SPEED, SaverSettings.speed);
    return bProtectedWritten && bSpeedWritten;
}
