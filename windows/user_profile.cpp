// Resolves the bare profile file names of the module in the user's application data folder, so
// that the settings persist for a user who may not write the Windows directory.
#include "user_profile.h"

#include <cstdio>
#include <cstring>

namespace tav::native {
namespace {

constexpr char kProfileFolder[] = "Tavelo";

bool IsBareFileName(LPCSTR lpFileName) { return std::strpbrk(lpFileName, ":\\/") == nullptr; }

// Writes "%APPDATA%\Tavelo" into `folder`; false when the variable is missing or the result does
// not fit.
bool GetProfileFolder(char (&folder)[MAX_PATH]) {
    char appData[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("APPDATA", appData, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    int written = std::snprintf(folder, MAX_PATH, "%s\\%s", appData, kProfileFolder);
    return written > 0 && written < MAX_PATH;
}

// The file that a profile call should use: for a bare name the same name in the profile folder,
// written into `path`; for any other name, or when no folder can be had, the name as given. A
// write creates the folder first; should that fail, the write fails and the caller reports it.
LPCSTR ResolveProfileFile(LPCSTR lpFileName, char (&path)[MAX_PATH], bool forWriting) {
    char folder[MAX_PATH];
    if (lpFileName == nullptr || !IsBareFileName(lpFileName)) return lpFileName;
    if (!GetProfileFolder(folder)) return lpFileName;
    int written = std::snprintf(path, MAX_PATH, "%s\\%s", folder, lpFileName);
    if (written <= 0 || written >= MAX_PATH) return lpFileName;
    if (forWriting) CreateDirectoryA(folder, nullptr);
    return path;
}

}  // namespace

WORD GetUserProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char path[MAX_PATH];
    UINT value = GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault,
                                       ResolveProfileFile(lpFileName, path, false));
    return LOWORD(value);
}

DWORD GetUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                           LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    char path[MAX_PATH];
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                    ResolveProfileFile(lpFileName, path, false));
}

BOOL WriteUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                            LPCSTR lpFileName) {
    char path[MAX_PATH];
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString,
                                      ResolveProfileFile(lpFileName, path, true));
}

}  // namespace tav::native
