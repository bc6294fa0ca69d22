// Resolves the bare profile file names of the module in the user's application data folder, so
// that the settings persist for a user who may not write the Windows directory, and keeps the
// system from reading a profile file of absurd size.
#include "user_profile.h"

#include <cstdint>
#include <cstring>

namespace tav::native {
namespace {

constexpr char kProfileFolder[] = "Tavelo";

// The largest profile file that is read or written, the same limit as in the other builds
// (platform/kernel/profile_file.h). The system's profile functions read a file whole, so a huge
// file, a sparse one of a gigabyte say, would otherwise take that much memory on every call.
constexpr std::uint64_t kMaxProfileBytes = 128 * 1024 * 1024;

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

// True when `path` names a file larger than the limit. A missing file, or one whose size cannot
// be had, is left to the system's functions, which treat it as they always do.
bool IsTooLarge(LPCSTR path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path == nullptr || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return size > kMaxProfileBytes;
}

}  // namespace

void LimitProfileToKey(LPCSTR lpKeyName) { onlyKey = lpKeyName; }

WORD GetUserProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char path[MAX_PATH];
    if (!IsKeyAllowed(lpKeyName)) return LOWORD(nDefault);
    LPCSTR file = ResolveProfileFile(lpFileName, path, false);
    if (IsTooLarge(file)) return LOWORD(nDefault);
    return LOWORD(GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, file));
}

DWORD GetUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                           LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    char path[MAX_PATH];
    if (!IsKeyAllowed(lpKeyName)) return CopyDefault(lpDefault, lpReturnedString, nSize);
    LPCSTR file = ResolveProfileFile(lpFileName, path, false);
    if (IsTooLarge(file)) return CopyDefault(lpDefault, lpReturnedString, nSize);
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, file);
}

BOOL WriteUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                            LPCSTR lpFileName) {
    char path[MAX_PATH];
    if (onlyKey != nullptr) return FALSE;
    LPCSTR file = ResolveProfileFile(lpFileName, path, true);
    if (IsTooLarge(file)) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return FALSE;
    }
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, file);
}

}  // namespace tav::native
