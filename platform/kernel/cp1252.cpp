/*
 * Converts text between UTF-8 and the 8-bit set, with unicode_from_ansi as the one table for both
 * directions. On the way in, decode_utf8 yields a code point and ansi_from_unicode finds its byte;
 * on the way out, each byte is mapped and re-encoded. A false return leaves the caller's output
 * untouched.
 */
#include "kernel/cp1252.h"

#include <optional>

namespace tav::kernel {
namespace {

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
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1Fu, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0Fu, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07u, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // The last continuation byte is at pos + extra, so E2 82 alone (size 2, extra 2) fails here
    // before any read past the end.
    if (*pos + static_cast<size_t>(extra) >= text.size()) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = byte(*pos + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (next & 0x3Fu);
    }
    // C0 80 decodes to 0, below the two-byte minimum 0x80, and is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    *pos += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

bool ansi_from_unicode(uint32_t code_point, uint8_t* ansi) {
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
        *ansi = static_cast<uint8_t>(code_point);
        return true;
    }
    // Searches the table backwards: U+20AC gives 0x80, and an unassigned byte such as 0x81 maps to
    // itself.
    for (int i = 0x80; i < 0xA0; ++i) {
        if (unicode_from_ansi(static_cast<uint8_t>(i)) == code_point) {
            *ansi = static_cast<uint8_t>(i);
            return true;
        }
    }
    return false;
}

bool ansi_from_utf8(std::string_view text, std::string* ansi) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        std::optional<uint32_t> cp = decode_utf8(text, &pos);
        // One malformed sequence discards what was decoded so far and returns the whole input
        // unchanged.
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

std::string utf8_from_ansi(std::string_view ansi) {
    std::string out;
    for (const char c : ansi) {
        const uint32_t cp = unicode_from_ansi(static_cast<unsigned char>(c));
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes suffice, as no table entry exceeds 0x2122; U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace tav::kernel
