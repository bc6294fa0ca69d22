// Values that one run reads in place of a profile file's, without writing them anywhere: the
// launcher's --speed sets the saver's speed for that run while CONTROL.INI stays as it is.
// GetPrivateProfileInt and GetPrivateProfileString answer an overridden key with its value,
// whether or not the file has the key; writes still go to the file.
#pragma once

#include <optional>
#include <string>

namespace tav::kernel {

// From now on, `key` in `section` of the profile file `file` (a name as the module passes it)
// reads as `value`. Sections and keys match without regard to letter case, as in the file.
void override_profile_value(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& value);
void clear_profile_overrides();

// The value that overrides this key, if any.
std::optional<std::string> profile_override(const char* file, const char* section, const char* key);

}  // namespace tav::kernel
