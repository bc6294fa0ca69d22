// Page input as the web display's events: the page's script hands each key, pointer, button and
// focus change to tavelo_web_event (web_input.cpp), which queues it for wait_event.
#pragma once

#include <cstdint>

#include "display/display.h"

namespace tav::display::web {

// The character that a key press types: the key's own character (`key_char`, a Unicode code
// point, 0 when the key has none) in the ANSI code page, or the control character that Windows
// makes from the key (Enter, Tab, Backspace, Escape, Ctrl with a letter). 0 for none.
uint8_t char_for_key(uint8_t vk, uint32_t key_char, uint8_t modifiers);

// Takes the oldest queued event; false when none is waiting.
bool take_event(Event* out);
// Forgets every queued event and where the pointer was.
void reset_input();

}  // namespace tav::display::web
