// Resolves the bare profile file names of the module in the user's application data folder, so
// that the settings persist for a user who may not write the Windows directory.
#include "user_profile.h"

#include <cstring>

namespace tav::native {
namespace {

constexpr char kProfileFolder[] = "Tavelo";

LPCSTR onlyKey;

bool IsKeyAllowed(LPCSTR lpKeyName) {
    return onlyKey == nullptr || (lpKeyName != nullptr && lstrcmpiA(lpKeyName, onlyKey) == 0);
}

// What a read of a missing key gives: the default, cut to the buffer.
DWORD CopyDefault(LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize) {
    if (nSize == 0) return 0;
    lstrcpynA(lpReturnedString, lpDefault != nullptr ? lpDefault : "", static_cast<int>(nSize));
    return static_cast<DWORD>(std::strlen(lpReturnedString));
}

bool IsBareFileName(LPCSTR lpFileName) { return std::strpbrk(lpFileName, ":\\/") == nullptr; }

// Appends `text` to the path in `path`; false when the result would not fit.
bool AppendToPath(char (&path)[MAX_PATH], LPCSTR text) {
    std::size_t used = std::strlen(path);
    std::size_t added = std::strlen(text);
    if (used + added >= MAX_PATH) return false;
    std::memcpy(path + used, text, added + 1);
    return true;
}

// Writes "%APPDATA%\Tavelo" into `folder`; false when the variable is missing or the result does
// not fit.
bool GetProfileFolder(char (&folder)[MAX_PATH]) {
    DWORD length = GetEnvironmentVariableA("APPDATA", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    return AppendToPath(folder, "\\") && AppendToPath(folder, kProfileFolder);
}

// The file that a profile call should use: for a bare name the same name in the profile folder,
// written into `path`; for any other name, or when no folder can be had, the name as given. A
// write creates the folder first; should that fail, the write fails and the caller reports it.
LPCSTR ResolveProfileFile(LPCSTR lpFileName, char (&path)[MAX_PATH], bool forWriting) {
    char folder[MAX_PATH];
    if (lpFileName == nullptr || !IsBareFileName(lpFileName)) return lpFileName;
    if (!GetProfileFolder(folder)) return lpFileName;
    std::memcpy(path, folder, sizeof folder);
    if (!AppendToPath(path, "\\") || !AppendToPath(path, lpFileName)) return lpFileName;
    if (forWriting) CreateDirectoryA(folder, nullptr);
    return path;
}

}  // namespace

void LimitProfileToKey(LPCSTR lpKeyName) { onlyKey = lpKeyName; }

WORD GetUserProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char path[MAX_PATH];
    if (!IsKeyAllowed(lpKeyName)) return LOWORD(nDefault);
    UINT value = GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault,
                                       ResolveProfileFile(lpFileName, path, false));
    return LOWORD(value);
}

DWORD GetUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                           LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    char path[MAX_PATH];
    if (!IsKeyAllowed(lpKeyName)) return CopyDefault(lpDefault, lpReturnedString, nSize);
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                    ResolveProfileFile(lpFileName, path, false));
}

BOOL WriteUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                            LPCSTR lpFileName) {
    char path[MAX_PATH];
    if (onlyKey != nullptr) return FALSE;
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString,
                                      ResolveProfileFile(lpFileName, path, true));
}

}  // namespace tav::native
