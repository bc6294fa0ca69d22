// Descriptions of the windows on the headless screen as JSON, for scripts and tests to read:
//   {"screen": [W, H], "cursor": [X, Y], "windows": [{"class": ..., "controls": [...]}, ...]}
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

// The whole description, one window and one control a line.
std::string format_dump(int screen_width, int screen_height, Point cursor,
                        const std::vector<WindowInfo>& windows);

// A description on a single line, ended by a line break: the breaks between windows and
// controls become blanks (strings hold no raw line break; json_string escapes them).
std::string one_line(std::string_view dump);

}  // namespace tav::display::headless
