/*
 * Builds the JSON text of a dump by joining strings, from the whole description down through
 * windows to their controls. All text taken from windows goes through json_string, which leaves no
 * raw line break or byte outside ASCII in its result. The layout relies on that: the only raw line
 * breaks are those placed between items and at the end, so one_line can fold a finished dump
 * without parsing it.
 */
#include "display/headless/headless_dump.h"

#include <cstdio>

#include "kernel/cp1252.h"

namespace tav::display::headless {
namespace {

std::string json_bool(bool value) { return value ? "true" : "false"; }

std::string json_pair(int a, int b) {
    return "[" + std::to_string(a) + ", " + std::to_string(b) + "]";
}

std::string json_rect(const Rect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
}

std::string format_control(const ControlInfo& c) {
    std::string out = "{\"id\": " + std::to_string(c.id);
    out += ", \"class\": " + json_string(c.cls);
    out += ", \"text\": " + json_string(c.text);
    out += ", \"rect\": " + json_rect(c.rect);
    out += ", \"visible\": " + json_bool(c.visible);
    out += ", \"enabled\": " + json_bool(c.enabled);
    out += ", \"focus\": " + json_bool(c.focus);
    // "checked" is present for buttons only and "scroll" for scroll bars only, so a reader must
    // take both as optional. The scroll values are minimum, maximum and position, in that order.
    if (c.is_button) out += ", \"checked\": " + json_bool(c.checked);
    if (c.is_scrollbar) {
        out += ", \"scroll\": [" + std::to_string(c.scroll_min) + ", " +
               std::to_string(c.scroll_max) + ", " + std::to_string(c.scroll_pos) + "]";
    }
    return out + "}";
}

std::string format_window(const WindowInfo& w) {
    std::string out = "{\"class\": " + json_string(w.cls);
    out += ", \"caption\": " + json_string(w.caption);
    out += ", \"rect\": " + json_rect(w.rect);
    out += ", \"visible\": " + json_bool(w.visible);
    out += ", \"enabled\": " + json_bool(w.enabled);
    out += ", \"active\": " + json_bool(w.active);
    out += ", \"controls\": [";
    for (size_t i = 0; i < w.controls.size(); ++i) {
        // The comma goes before each item but the first, so none trails at the end, and a window
        // without controls gets a plain "[]".
        out += i ? ",\n  " : "\n  ";
        out += format_control(w.controls[i]);
    }
    return out + "]}";
}

}  // namespace

std::string json_string(std::string_view ansi) {
    std::string out = "\"";
    for (char c : ansi) {
        // Where char is signed, a byte such as 0xE9 would be negative and miss the range test
        // below, hence the unsigned copy.
        const auto byte = static_cast<uint8_t>(c);
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte >= 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x",
                                  static_cast<unsigned>(kernel::unicode_from_ansi(byte)));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string format_dump(int screen_width, int screen_height, Point cursor,
                        const std::vector<WindowInfo>& windows, const DumpExtras* extras) {
    std::string out = "{\"screen\": " + json_pair(screen_width, screen_height);
    out += ", \"cursor\": " + json_pair(cursor.x, cursor.y);
    // Without extras both members are left out, not written empty.
    if (extras) {
        out += ", \"cursor_shape\": " + json_string(extras->cursor_shape) + ", \"beeps\": [";
        for (size_t i = 0; i < extras->beeps.size(); ++i)
            out += (i ? ", " : "") + std::to_string(extras->beeps[i]);
        out += "]";
    }
    out += ", \"windows\": [";
    for (size_t i = 0; i < windows.size(); ++i) {
        out += i ? ",\n " : "\n ";
        out += format_window(windows[i]);
    }
    return out + "]}\n";
}

// Works on the output of format_dump: a break and the blanks after it shrink to one blank, so "[",
// a break and "  {" become "[ {". Blanks elsewhere, also inside strings, are kept.
std::string one_line(std::string_view dump) {
    std::string out;
    out.reserve(dump.size());
    for (size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] != '\n') {
            out += dump[i];
            continue;
        }
        // The indentation after a break goes with it.
        while (i + 1 < dump.size() && dump[i + 1] == ' ') ++i;
        // The dump's own final break gets no blank, as the break added at the end takes its place.
        if (i + 1 < dump.size()) out += ' ';
    }
    return out + '\n';
}

}  // namespace tav::display::headless
