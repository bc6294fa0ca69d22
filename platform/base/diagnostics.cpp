/*
 * Makes text fit for one line of standard error and writes each distinct warning once per process.
 * Callers can pass outside input through quoted while building a message; warn_once then runs the
 * whole message through printable. That second pass leaves backslashes alone, so escapes made by
 * quoted come out unchanged.
 */
#include "base/diagnostics.h"

#include <cstdio>
#include <set>

namespace tav::diag {
namespace {

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void append_hex(std::string* out, unsigned char byte) {
    // Room for the backslash, the x, two hex digits and the closing zero.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    *out += escape;
}

}  // namespace

std::string quoted(std::string_view input) {
    // The cut counts input bytes before escaping, so 160 control bytes can still grow to 640
    // characters.
    const bool cut = input.size() > kMaxShownInput;
    const std::string_view shown = cut ? input.substr(0, kMaxShownInput) : input;
    std::string out = "'";
    for (const char c : shown) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // the cast keeps UTF-8 text readable.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\'': out += "\\'"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (is_control(byte)) {
                    append_hex(&out, byte);
                } else {
                    out += c;
                }
        }
    }
    if (cut) return out + "...' (" + std::to_string(input.size()) + " bytes)";
    return out + "'";
}

std::string printable(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_control(byte)) {
            append_hex(&out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

void warn_once(const std::string& message) {
    // Never freed, so a warning given while static objects are being destroyed still finds the
    // set.
    static std::set<std::string>& written = *new std::set<std::string>;
    if (!written.insert(message).second) return;
    std::fprintf(stderr, "tavelo: %s\n", printable(message).c_str());
}

}  // namespace tav::diag
