// What backends share about keys: the control characters that Windows makes from key presses,
// which neither a desktop's text input nor a page's key events report as characters.
#pragma once

#include <cstdint>

namespace tav::display {

// The control character that a key press types with these Modifier bits, 0 for none: Enter,
// Tab, Backspace and Escape alone, and Ctrl with a letter, Enter, Backspace, Escape, Space or a
// bracket key. Printable characters are not made here.
uint8_t control_char(uint8_t vk, uint8_t modifiers);

}  // namespace tav::display
