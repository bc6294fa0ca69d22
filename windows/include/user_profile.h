// Private profile calls whose bare file names resolve in the user's application data folder,
// "%APPDATA%\Tavelo", instead of the Windows directory. A name with a drive, a directory or a
// separator in it is used as given. A file larger than 128 MB is neither read nor written: a
// read gives the default, a write fails.
#ifndef TAVELO_USER_PROFILE_H
#define TAVELO_USER_PROFILE_H

#include <windows.h>

namespace tav::native {

// The value as 16-bit Windows returned it: the low word of the number in the profile.
WORD GetUserProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
DWORD GetUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                           LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
BOOL WriteUserProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

// From now on only `lpKeyName` is read: a read of any other key gives its default without
// opening a file, and every write fails. A preview uses this to touch nothing but the speed.
void LimitProfileToKey(LPCSTR lpKeyName);

}  // namespace tav::native

#endif
