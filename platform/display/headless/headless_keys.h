// Keys on a US keyboard as the headless display sends them: key names from scripts ("Enter",
// "Alt+S", "Shift+Tab"), the key that types each character, and the events of one key press.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/event_queue.h"

namespace tav::display::headless {

struct KeyStroke {
    uint8_t vk = 0;         // the Windows virtual-key code; 0 for a character that no key types
    uint8_t ch = 0;         // the ANSI character that the press produces, 0 for none
    uint8_t modifiers = 0;  // Modifier bits held around the key
};

// Parses a key name: a-z, 0-9, Enter, Escape, Tab, Space, Backspace, Delete, Left, Right, Up,
// Down, Home, End, PageUp, PageDown or F1..F12, each optionally behind any of the prefixes
// Shift+, Ctrl+ and Alt+. Names and prefixes are matched without regard to case, so "Alt+S"
// names the S key; a capital letter is typed with `Shift+a` or with the `type` command.
bool parse_key(std::string_view name, KeyStroke* out);

// The key that types an ANSI character, with Shift for capitals and shifted punctuation.
// Characters at 0x80 and above have no key: they come with vk 0 and the character alone.
// Control characters other than tab cannot be typed and give false.
bool stroke_for_char(uint8_t ch, KeyStroke* out);

// Queues one press and release: each held modifier goes down first (Shift, Ctrl, Alt) and up
// last in the reverse order, and every event carries the modifier bits held once it happened.
void queue_keystroke(const KeyStroke& stroke, EventQueue* queue);

}  // namespace tav::display::headless
