// Descriptions of the windows on the headless screen as JSON, for scripts and tests to read:
//   {"screen": [W, H], "cursor": [X, Y], "cursor_shape": "arrow", "beeps": [48, ...],
//    "windows": [{"class": ..., "controls": [...]}, ...]}
// Windows come topmost first; rectangles are screen pixels as [left, top, right, bottom].
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "display/window_info.h"

namespace tav::display::headless {

// A JSON string of ANSI text: quotes, backslashes and control characters escaped, and every
// byte from 0x80 up written as the \u escape of its Unicode character.
std::string json_string(std::string_view ansi);

// What the run has heard and shown besides the windows: the cursor's shape ("arrow", "move",
// or "none" while it is hidden), and the sound of every MessageBeep so far, in order.
struct DumpExtras {
    std::string cursor_shape;
    std::vector<unsigned> beeps;
};

// The whole description, one window and one control a line; the extras when they are given.
std::string format_dump(int screen_width, int screen_height, Point cursor,
                        const std::vector<WindowInfo>& windows, const DumpExtras* extras = nullptr);

// A description on a single line, ended by a line break: the breaks between windows and
// controls become blanks (strings hold no raw line break; json_string escapes them).
std::string one_line(std::string_view dump);

}  // namespace tav::display::headless
