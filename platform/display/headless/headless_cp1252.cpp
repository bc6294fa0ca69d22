/*
 * Converts single characters between code page 1252 and Unicode, and whole script strings from
 * UTF-8 to ANSI. One table serves both directions: it is indexed by byte one way and searched by
 * value the other. The string conversion decodes one sequence at a time and passes each code point
 * to the single-character conversion.
 */
#include "display/headless/headless_cp1252.h"

#include <optional>

namespace tav::display::headless {
namespace {

// Code page 1252 differs from Latin-1 only in 0x80..0x9F.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at `pos`, strictly: no overlong forms, no surrogates, nothing
// past U+10FFFF. Advances `pos` on success.
std::optional<uint32_t> decode_utf8(std::string_view text, size_t* pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(*pos);
    if (lead < 0x80) {
        ++*pos;
        return lead;
    }
    int extra = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    // The lead byte's top bits give the number of bytes that follow; `min` is the smallest code
    // point that needs that length.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1Fu, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0Fu, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07u, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    if (*pos + static_cast<size_t>(extra) >= text.size()) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = byte(*pos + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (next & 0x3Fu);
    }
    // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and are refused as
    // overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    *pos += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

uint32_t unicode_from_ansi(uint8_t ansi) {
    if (ansi >= 0x80 && ansi < 0xA0) return kHighControls[ansi - 0x80];
    return ansi;
}

bool ansi_from_unicode(uint32_t code_point, uint8_t* ansi) {
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
        *ansi = static_cast<uint8_t>(code_point);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == code_point) {
            *ansi = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

bool ansi_from_script_text(std::string_view text, std::string* ansi) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        std::optional<uint32_t> cp = decode_utf8(text, &pos);
        // One bad sequence drops what was converted so far and keeps the input bytes: "caf"
        // followed by a lone E9 comes back unchanged.
        if (!cp) {
            *ansi = std::string(text);
            return true;
        }
        uint8_t ch = 0;
        if (!ansi_from_unicode(*cp, &ch)) return false;
        out += static_cast<char>(ch);
    }
    *ansi = std::move(out);
    return true;
}

}  // namespace tav::display::headless
