/*
 * Looks a key up in stages. A Latin letter or digit in the layout's keycode settles it; otherwise
 * the scancode is tried against the named keys, the letter and digit places, the keypad and the
 * function keys. The first match wins, so the order of the stages decides any key that fits more
 * than one. Modifier bits and typed text are converted by two functions that do not depend on that
 * lookup.
 */
#include "display/sdl/sdl_keys.h"

#include <iterator>
#include <string>

#include "display/display.h"
#include "kernel/cp1252.h"
#include "winapi.h"

namespace tav::display::sdl {
namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    Key key;
};

// SDL's names for the keys that the display core names.
constexpr ScancodeKey kKeys[] = {
    {SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_MINUS, Key::Minus},
    {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash},
    {SDL_SCANCODE_NONUSHASH, Key::Backslash},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Apostrophe},
    {SDL_SCANCODE_GRAVE, Key::Grave},
    {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},
    {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_NONUSBACKSLASH, Key::IsoExtra},
    {SDL_SCANCODE_CAPSLOCK, Key::CapsLock},
    {SDL_SCANCODE_PRINTSCREEN, Key::PrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, Key::ScrollLock},
    {SDL_SCANCODE_PAUSE, Key::Pause},
    {SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_NUMLOCKCLEAR, Key::NumLock},
    {SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, Key::KeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus},
    {SDL_SCANCODE_LSHIFT, Key::Shift},
    {SDL_SCANCODE_RSHIFT, Key::Shift},
    {SDL_SCANCODE_LCTRL, Key::Control},
    {SDL_SCANCODE_RCTRL, Key::Control},
    {SDL_SCANCODE_LALT, Key::Alt},
    {SDL_SCANCODE_RALT, Key::Alt},
};

// The keypad's keys by KeypadKey: 0..9 and the point.
constexpr SDL_Scancode kKeypad[] = {
    SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,      SDL_SCANCODE_KP_3,
    SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6,      SDL_SCANCODE_KP_7,
    SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_PERIOD,
};

// Numbers a function key from 1 to 24 and gives 0 for any other key. Two ranges are needed because
// SDL's scancodes for F13 to F24 do not follow on from F12; F14, for one, is 13 + 1.
int function_key_number(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return 1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return 13 + (scancode - SDL_SCANCODE_F13);
    return 0;
}

}  // namespace

uint8_t vk_from_key(SDL_Keycode sym, SDL_Scancode scancode) {
    // Letters and digits follow the layout, as Windows' codes do; a layout whose letters are not
    // Latin ones gives the code of the key's place on a US keyboard.
    if (sym >= SDLK_a && sym <= SDLK_z) return letter_vk(static_cast<uint32_t>(sym));
    if (sym >= SDLK_0 && sym <= SDLK_9) return digit_vk(static_cast<uint32_t>(sym));
    // From here on the key's place decides, not the layout. The letter test has to come first: the
    // M of a French layout sits at SDL_SCANCODE_SEMICOLON and would otherwise become
    // Key::Semicolon.
    for (const ScancodeKey& known : kKeys)
        if (known.scancode == scancode) return vk_of(known.key);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return letter_vk('A' + (scancode - SDL_SCANCODE_A));
    // SDL numbers the digit row from 1 to 9 with 0 last, so the key for 1 gives 1 and the key for
    // 0 gives (9 + 1) % 10 = 0. A French layout's unshifted top row, whose keycodes are not
    // digits, gets its codes here.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return digit_vk('0' + (scancode - SDL_SCANCODE_1 + 1) % 10);
    // The index becomes the KeypadKey, so kKeypad must keep that enum's order. Num Lock is read at
    // the moment of the call, not from the key event.
    for (int i = 0; i < static_cast<int>(std::size(kKeypad)); ++i)
        if (kKeypad[i] == scancode)
            return keypad_vk(static_cast<KeypadKey>(i), (SDL_GetModState() & KMOD_NUM) != 0);
    return function_key_vk(function_key_number(scancode));
}

uint8_t modifiers_from(Uint16 mod) {
    uint8_t bits = 0;
    if (mod & KMOD_SHIFT) bits |= kShift;
    if (mod & KMOD_CTRL) bits |= kCtrl;
    if (mod & KMOD_ALT) bits |= kAlt;
    return bits;
}

int ansi_from_text_input(const char* utf8, uint8_t* out, int capacity) {
    std::string ansi;
    if (!kernel::ansi_from_utf8(utf8, &ansi)) return 0;
    int n = 0;
    // Text beyond the capacity is dropped and no terminator is written, so the returned count is
    // the only length the caller has.
    for (char c : ansi) {
        if (n == capacity) break;
        out[n++] = static_cast<uint8_t>(c);
    }
    return n;
}

}  // namespace tav::display::sdl
