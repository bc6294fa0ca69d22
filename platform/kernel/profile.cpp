// GetPrivateProfileInt, GetPrivateProfileString and WritePrivateProfileString. Each call reads
// the file afresh, as other programs may edit it between calls; nothing is cached.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "base/trace.h"
#include "kernel/cp1252.h"
#include "kernel/profile_file.h"
#include "kernel/profile_override.h"
#include "kernel/profile_parse.h"
#include "winapi.h"

namespace tav::kernel {
namespace {

// The value of the key "Password" is shown masked in the trace, wherever it appears.
bool is_password_key(const char* key) {
    return key && equal_ignoring_case(profile::trim_blanks(key), "Password");
}

// A byte-order mark of UTF-16 in either byte order. Such a file holds two bytes a character,
// which the 8-bit profile functions cannot read, and 8-bit lines written into it would bend it.
bool is_utf16(std::string_view bytes) {
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                 (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

// Reads the profile at `path` for one call. True with its bytes (none when there is no such
// file) when they can be used; false when they cannot, after telling the user once. A profile
// that cannot be used reads as empty, which gives every default, and is never written.
bool read_usable(const std::string& path, std::string* bytes) {
    const std::string shown = diag::quoted(path);
    switch (profile_file::read(path, bytes)) {
        case profile_file::ReadStatus::Read: break;
        case profile_file::ReadStatus::Missing: return true;
        case profile_file::ReadStatus::Failed:
            diag::warn_once("cannot read profile " + shown + ": " + std::strerror(errno) +
                            "; the defaults are used and it is not written");
            return false;
        case profile_file::ReadStatus::NotAFile:
            diag::warn_once("profile " + shown +
                            " is not a regular file; it is neither read nor written");
            return false;
        case profile_file::ReadStatus::TooLarge:
            diag::warn_once("profile " + shown + " is larger than " +
                            std::to_string(profile_file::kMaxProfileBytes >> 20) +
                            " MB; it is neither read nor written");
            return false;
    }
    if (is_utf16(*bytes)) {
        diag::warn_once("profile " + shown +
                        " is UTF-16 text, which is not understood; the defaults are used and "
                        "it is not written");
        bytes->clear();
        return false;
    }
    return true;
}

// The contents of a profile file; empty when it is missing or cannot be used.
std::string load(const char* file_name) {
    std::string bytes;
    if (file_name) read_usable(profile_file::resolve(file_name), &bytes);
    return bytes;
}

// A C string cannot carry a NUL byte, so a value read from the file ends at its first one.
std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Copies `text` cut to size - 1 bytes and a zero; returns the number of bytes before the zero.
int copy_cut(std::string_view text, char* out, int size) {
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t n = text.size() < room ? text.size() : room;
    std::memmove(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

// Copies names as Windows lists them: each followed by a zero, one more zero at the end. When
// they do not all fit, the list is cut and ends with two zeros; the count is then size - 2.
int copy_name_list(const std::vector<std::string_view>& names, char* out, int size) {
    const std::size_t capacity = static_cast<std::size_t>(size);
    std::size_t used = 0;
    for (std::string_view raw : names) {
        const std::string_view name = up_to_nul(raw);
        if (used + name.size() + 2 > capacity) {
            if (capacity < 2) {
                out[0] = '\0';
                return 0;
            }
            if (used < capacity - 2) {
                const std::size_t room = capacity - 2 - used;
                std::memcpy(out + used, name.data(), name.size() < room ? name.size() : room);
            }
            out[capacity - 2] = out[capacity - 1] = '\0';
            return size - 2;
        }
        std::memcpy(out + used, name.data(), name.size());
        used += name.size();
        out[used++] = '\0';
    }
    out[used] = '\0';
    if (used == 0 && capacity >= 2) out[1] = '\0';
    return static_cast<int>(used);
}

// Reads a value as a 16-bit int: an optional minus sign, then the leading decimal digits, and
// nothing else ("12abc" is 12, "abc" and "" are 0). The number wraps modulo 2^16 the way 16-bit
// arithmetic would, so "65537" reads as 1 and "-1" as 65535; no digit count can overflow.
UINT parse_profile_int(std::string_view value) {
    bool negative = false;
    if (!value.empty() && value.front() == '-') {
        negative = true;
        value.remove_prefix(1);
    }
    uint32_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        number = (number * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFFu;
    }
    if (negative) number = (0x10000u - number) & 0xFFFFu;
    return static_cast<UINT>(number);
}

// Shows a list of zero-terminated names in the trace as one text with \000 between them.
std::string quote_name_list(const char* list, int count) {
    std::string shown = "\"";
    std::string_view rest(list, static_cast<std::size_t>(count));
    while (!rest.empty()) {
        const std::string piece(up_to_nul(rest));
        const std::string quoted = trace::quote(piece.c_str());
        shown += quoted.substr(1, quoted.size() - 2);
        rest.remove_prefix(piece.size());
        if (!rest.empty()) {
            shown += "\\000";
            rest.remove_prefix(1);
        }
    }
    return shown + "\"";
}

int read_string(const char* section, const char* key, const char* fallback, char* out, int size,
                const char* file_name) {
    if (!out || size <= 0) return 0;
    if (const auto given = profile_override(file_name, section, key))
        return copy_cut(*given, out, size);
    const std::string bytes = load(file_name);
    if (!section) return copy_name_list(profile::section_names(bytes), out, size);
    if (!key) return copy_name_list(profile::key_names(bytes, section), out, size);
    const std::optional<std::string_view> value = profile::find_value(bytes, section, key);
    if (value) return copy_cut(up_to_nul(*value), out, size);
    return copy_cut(fallback ? fallback : "", out, size);
}

BOOL write_string(const char* section, const char* key, const char* value, const char* file_name) {
    if (!file_name) return FALSE;
    // Windows flushes its cache of the file on a call with no section, key or value; there is no
    // cache here, so there is nothing to do.
    if (!section) return key == nullptr && value == nullptr ? TRUE : FALSE;
    const std::string path = profile_file::resolve(file_name);
    std::string bytes;
    if (!read_usable(path, &bytes)) return FALSE;
    profile::Edit edit;
    edit.section = section;
    if (key) edit.key = key;
    if (key && value) edit.value = value;
    const profile::EditResult result = profile::apply_edit(bytes, edit);
    switch (result.status) {
        case profile::EditStatus::Invalid: return FALSE;
        case profile::EditStatus::Unchanged: return TRUE;
        case profile::EditStatus::Changed: break;
    }
    return profile_file::replace(path, result.text) ? TRUE : FALSE;
}

}  // namespace
}  // namespace tav::kernel

using namespace tav;

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault, LPCSTR lpFileName) {
    trace::Call t("GetPrivateProfileInt");
    t.str(lpAppName).str(lpKeyName).num(nDefault).str(lpFileName);
    UINT result = static_cast<UINT>(nDefault);
    if (const auto given = kernel::profile_override(lpFileName, lpAppName, lpKeyName)) {
        result = kernel::parse_profile_int(*given);
    } else if (lpAppName && lpKeyName) {
        const std::string bytes = kernel::load(lpFileName);
        if (const auto value = kernel::profile::find_value(bytes, lpAppName, lpKeyName)) {
            result = kernel::parse_profile_int(*value);
        }
    }
    return t.ret(result);
}

int GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                            LPSTR lpReturnedString, int nSize, LPCSTR lpFileName) {
    trace::Call t("GetPrivateProfileString");
    const int count =
        kernel::read_string(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, lpFileName);
    if (!t.active()) return count;
    const bool secret = kernel::is_password_key(lpKeyName);
    t.str(lpAppName).str(lpKeyName);
    secret ? t.secret(lpDefault) : t.str(lpDefault);
    if (!lpReturnedString) {
        t.raw("NULL");
    } else if (nSize <= 0) {
        t.raw("\"\"");
    } else if (!lpAppName || !lpKeyName) {
        t.raw(kernel::quote_name_list(lpReturnedString, count));
    } else {
        secret ? t.secret(lpReturnedString) : t.str(lpReturnedString);
    }
    t.num(nSize).str(lpFileName);
    return t.ret(count);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName) {
    trace::Call t("WritePrivateProfileString");
    t.str(lpAppName).str(lpKeyName);
    kernel::is_password_key(lpKeyName) ? t.secret(lpString) : t.str(lpString);
    t.str(lpFileName);
    return t.ret(kernel::write_string(lpAppName, lpKeyName, lpString, lpFileName));
}
