// The Windows ANSI character set (code page 1252): letter case, the mapping that AnsiUpper,
// AnsiLower, lstrcmpi and the profile functions' name matching share; and conversion to and from
// Unicode, for scripts and desktops that speak UTF-8 and dumps that want Unicode escapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tav::kernel {

// The capital of a small letter; every other byte comes back as it is. Besides a-z, the small
// letters are the Latin-1 ones from 0xE0 to 0xFE but the division sign 0xF7, and the three small
// letters with a hacek or ligature at 0x9A, 0x9C, 0x9E and y with diaeresis at 0xFF, whose
// capitals sit at 0x8A, 0x8C, 0x8E and 0x9F. Sharp s (0xDF) has no capital in this set.
constexpr unsigned char ansi_upper(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
        case 0x9A: return 0x8A;
        case 0x9C: return 0x8C;
        case 0x9E: return 0x8E;
        case 0xFF: return 0x9F;
        default: return c;
    }
}

// The small letter of a capital: the inverse of ansi_upper.
constexpr unsigned char ansi_lower(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

// Compares two texts byte by byte after upper-casing both; <0, 0 or >0 like strcmp.
inline int compare_ignoring_case(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = ansi_upper(static_cast<unsigned char>(a[i]));
        const int cb = ansi_upper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compare_ignoring_case(a, b) == 0;
}

// The Unicode code point of an ANSI character. Code page 1252 differs from Latin-1 only in
// 0x80..0x9F; its five unassigned bytes there keep their Latin-1 control code points.
constexpr unsigned int unicode_from_ansi(unsigned char c) {
    constexpr unsigned short kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

// The ANSI character of a code point; false when code page 1252 has none for it.
bool ansi_from_unicode(uint32_t code_point, uint8_t* ansi);

// Turns UTF-8 text into ANSI: valid UTF-8 is decoded and each code point converted, failing
// when one has no ANSI character; text that is not valid UTF-8 is taken as ANSI already.
bool ansi_from_utf8(std::string_view text, std::string* ansi);

// ANSI text as UTF-8.
std::string utf8_from_ansi(std::string_view ansi);

}  // namespace tav::kernel
