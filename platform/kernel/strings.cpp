// The string functions over the Windows ANSI character set: lstrlen, lstrcpy, lstrcpyn, lstrcmp,
// lstrcmpi, AnsiUpper and AnsiLower. The module passes passwords through them, so the trace
// shows every text argument and result masked.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/int_pointer.h"
#include "base/trace.h"
#include "kernel/cp1252.h"
#include "winapi.h"

namespace tav::kernel {
namespace {

std::string masked(const char* text) { return text ? "\"" + trace::mask(text) + "\"" : "NULL"; }

// An output buffer in the trace: what the call left in it, masked.
std::string shown_output(const char* buffer, bool written) {
    if (!buffer) return "NULL";
    return written ? masked(buffer) : "<unchanged>";
}

int sign_of(int difference) { return (difference > 0) - (difference < 0); }

// A null pointer sorts before every text, as an empty text would, but not equal to one.
int compare_texts(const char* a, const char* b, bool ignore_case) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    if (ignore_case) return sign_of(compare_ignoring_case(a, b));
    return sign_of(std::strcmp(a, b));
}

// AnsiUpper and AnsiLower take either a text or, with the high word of the pointer zero, one
// character in the low byte, whose converted form they return in the same way. A text can lie
// below 64 KiB in the web build, so the character form is the one below every object.
bool is_single_character(const char* argument) { return base::below_every_object(argument); }

template <unsigned char (*Convert)(unsigned char)>
LPSTR convert_case(const char* name, LPSTR text) {
    trace::Call t(name);
    if (is_single_character(text)) {
        const auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text) & 0xFF);
        const auto result = reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Convert(c)));
        // The character may belong to a password: it is masked like a text.
        t.raw("'*'");
        t.ret_raw("'*'");
        return result;
    }
    for (char* p = text; *p; ++p) *p = static_cast<char>(Convert(static_cast<unsigned char>(*p)));
    t.secret(text);
    t.ret_raw(masked(text));
    return text;
}

}  // namespace
}  // namespace tav::kernel

using namespace tav;

int lstrlen(LPCSTR lpString) {
    trace::Call t("lstrlen");
    t.secret(lpString);
    return t.ret(lpString ? static_cast<int>(std::strlen(lpString)) : 0);
}

LPSTR lstrcpy(LPSTR lpDest, LPCSTR lpSrc) {
    trace::Call t("lstrcpy");
    const bool copies = lpDest && lpSrc;
    if (copies) std::memmove(lpDest, lpSrc, std::strlen(lpSrc) + 1);
    t.raw(kernel::shown_output(lpDest, copies)).secret(lpSrc);
    LPSTR result = copies ? lpDest : nullptr;
    t.ret_raw(kernel::masked(result));
    return result;
}

LPSTR lstrcpyn(LPSTR lpDest, LPCSTR lpSrc, int iMaxLength) {
    trace::Call t("lstrcpyn");
    const bool copies = lpDest && lpSrc && iMaxLength > 0;
    if (copies) {
        const std::size_t length = std::strlen(lpSrc);
        const std::size_t room = static_cast<std::size_t>(iMaxLength) - 1;
        const std::size_t n = length < room ? length : room;
        std::memmove(lpDest, lpSrc, n);
        lpDest[n] = '\0';
    }
    t.raw(kernel::shown_output(lpDest, copies)).secret(lpSrc).num(iMaxLength);
    LPSTR result = lpDest && lpSrc ? lpDest : nullptr;
    t.ret_raw(copies || !result ? kernel::masked(result) : kernel::shown_output(result, false));
    return result;
}

int lstrcmp(LPCSTR lpString1, LPCSTR lpString2) {
    trace::Call t("lstrcmp");
    t.secret(lpString1).secret(lpString2);
    return t.ret(kernel::compare_texts(lpString1, lpString2, false));
}

int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2) {
    trace::Call t("lstrcmpi");
    t.secret(lpString1).secret(lpString2);
    return t.ret(kernel::compare_texts(lpString1, lpString2, true));
}

LPSTR AnsiUpper(LPSTR lpString) {
    return kernel::convert_case<kernel::ansi_upper>("AnsiUpper", lpString);
}

LPSTR AnsiLower(LPSTR lpString) {
    return kernel::convert_case<kernel::ansi_lower>("AnsiLower", lpString);
}
