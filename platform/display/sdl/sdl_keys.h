// The keyboard as the SDL display reports it to the platform: SDL's key codes become Windows
// virtual-key codes, SDL's modifier state becomes the Modifier bits, and the characters that a
// press types come from two places. Printable characters come from SDL's text input (the
// desktop's keyboard layout and compose keys apply), turned from UTF-8 into the ANSI code page;
// the control characters that Windows makes from keys (Enter, Tab, Backspace, Escape, Ctrl with
// a letter), which text input never reports, are made here from the key itself.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "display/display_keys.h"

namespace tav::display::sdl {

// The virtual-key code of a key; 0 for a key that Windows 3.1 has no code for.
uint8_t vk_from_key(SDL_Keycode sym, SDL_Scancode scancode);

// The display's Modifier bits from SDL's modifier state.
uint8_t modifiers_from(Uint16 mod);

// Converts text input to ANSI characters, at most `capacity`; returns how many were written.
// Text with a character that the ANSI code page lacks gives none at all.
int ansi_from_text_input(const char* utf8, uint8_t* out, int capacity);

}  // namespace tav::display::sdl
