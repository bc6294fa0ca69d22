// Keys on the Wayland display: the Windows virtual-key code of a key from its keysyms, and the
// ANSI character that a key types from the Unicode character that the keymap gives it. The
// codes follow the display core's rules (display/display_keys.h).
#pragma once

#include <cstdint>

namespace tav::display::wayland {

// The virtual-key code of a key from two of its xkbcommon keysyms: `effective`, as the keymap
// gives it in the present state (the keypad's keysym says whether Num Lock is on), and `base`,
// the key's symbol at the first level of its layout (without Shift, so that Shift+1 is still
// the 1 key). 0 for a key that Windows 3.1 has no code for.
uint8_t vk_from_keysyms(uint32_t effective, uint32_t base);
// The ANSI (Windows-1252) character of a Unicode character; 0 for none (control characters
// included, which come from the virtual-key code instead).
uint8_t ansi_from_unicode(uint32_t ch);

}  // namespace tav::display::wayland
