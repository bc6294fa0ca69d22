// What every display does the same with keys. A backend names the key that its desktop reported
// (a Key, a letter, a digit, a function key's number or a keypad key with the Num Lock state) and
// the rules here give the Windows virtual-key code; the control characters that Windows makes
// from key presses, which neither a desktop's text input nor a page's key events report as
// characters, are made here too.
//
// A key that Windows 3.1 has no code for (the logo keys, the media and volume keys, a key the
// keymap leaves without a symbol) is still a key: it is reported with code 0 and no character,
// so that the saver ends on it as on any other, while the dialogs pass it by.
#pragma once

#include <cstdint>

namespace tav::display {

// The keys whose code follows neither from a letter, a digit, a function key's number nor the
// keypad's digits. Punctuation keys are named by their place on a US keyboard, as Windows'
// codes for them are.
enum class Key : uint8_t {
    NoCode,  // no Windows 3.1 code: reported as code 0
    Return,
    KeypadEnter,
    Escape,
    Backspace,
    Tab,
    Space,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon,
    Apostrophe,
    Grave,
    Comma,
    Period,
    Slash,
    IsoExtra,  // IsoExtra: the key beside the left Shift of ISO keyboards
    CapsLock,
    PrintScreen,
    ScrollLock,
    Pause,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    NumLock,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    Shift,
    Control,
    Alt,
};

// The keypad's keys that Num Lock changes, in the order of their digits, and its point.
enum class KeypadKey : uint8_t { K0, K1, K2, K3, K4, K5, K6, K7, K8, K9, Point };

uint8_t vk_of(Key key);
// 'A'..'Z' for a letter of either case, 0 for anything else.
uint8_t letter_vk(uint32_t ch);
// '0'..'9' for a digit, 0 for anything else.
uint8_t digit_vk(uint32_t ch);
// F1 and up to F24; 0 beyond.
uint8_t function_key_vk(int number);
// With Num Lock on, a keypad key types its digit (VK_NUMPAD0..9, VK_DECIMAL); with it off, it
// moves the caret as the key printed beside the digit (VK_END for 1, VK_DOWN for 2, ...; 5 is
// VK_CLEAR).
uint8_t keypad_vk(KeypadKey key, bool num_lock);

// The control character that a key press types with these Modifier bits, 0 for none: Enter,
// Tab, Backspace and Escape alone, and Ctrl with a letter, Enter, Backspace, Escape, Space or a
// bracket key. Printable characters are not made here.
uint8_t control_char(uint8_t vk, uint8_t modifiers);

}  // namespace tav::display
