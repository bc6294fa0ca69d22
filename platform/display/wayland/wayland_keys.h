// Keys on the Wayland display: the Windows virtual-key code of a keysym, and the ANSI character
// that a key types from the Unicode character that the keymap gives it.
#pragma once

#include <cstdint>

namespace tav::display::wayland {

// The virtual-key code of an xkbcommon keysym; 0 for a key that Windows 3.1 has no code for.
uint8_t vk_from_keysym(uint32_t keysym);
// The ANSI (Windows-1252) character of a Unicode character; 0 for none (control characters
// included, which come from the virtual-key code instead).
uint8_t ansi_from_unicode(uint32_t ch);

}  // namespace tav::display::wayland
