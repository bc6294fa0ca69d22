/*
 * Turns xkbcommon keysyms into virtual-key codes and Unicode characters into ANSI bytes, for
 * SeatInput::key. A key's code is looked up in a fixed order: keypad symbols in the present state
 * first, then letters, digits, function keys and last the table of named keys. The character is
 * converted apart from the code, so a key may have either without the other. Nothing is kept
 * between calls, and 0 means no result in both functions.
 */
#include "display/wayland/wayland_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "display/display_keys.h"
#include "kernel/cp1252.h"

namespace tav::display::wayland {
namespace {

// Several symbols may share one key: left and right Shift both become Key::Shift, so the side is
// lost here.
struct SymKey {
    uint32_t sym;
    Key key;
};

// The keymap's names for the keys that the display core names.
constexpr SymKey kKeys[] = {
    {XKB_KEY_Return, Key::Return},
    {XKB_KEY_KP_Enter, Key::KeypadEnter},
    {XKB_KEY_Escape, Key::Escape},
    {XKB_KEY_BackSpace, Key::Backspace},
    {XKB_KEY_Tab, Key::Tab},
    {XKB_KEY_ISO_Left_Tab, Key::Tab},
    {XKB_KEY_space, Key::Space},
    {XKB_KEY_minus, Key::Minus},
    {XKB_KEY_equal, Key::Equals},
    {XKB_KEY_bracketleft, Key::LeftBracket},
    {XKB_KEY_bracketright, Key::RightBracket},
    {XKB_KEY_backslash, Key::Backslash},
    {XKB_KEY_semicolon, Key::Semicolon},
    {XKB_KEY_apostrophe, Key::Apostrophe},
    {XKB_KEY_grave, Key::Grave},
    {XKB_KEY_comma, Key::Comma},
    {XKB_KEY_period, Key::Period},
    {XKB_KEY_slash, Key::Slash},
    {XKB_KEY_less, Key::IsoExtra},
    {XKB_KEY_Caps_Lock, Key::CapsLock},
    {XKB_KEY_Print, Key::PrintScreen},
    {XKB_KEY_Scroll_Lock, Key::ScrollLock},
    {XKB_KEY_Pause, Key::Pause},
    {XKB_KEY_Insert, Key::Insert},
    {XKB_KEY_Delete, Key::Delete},
    {XKB_KEY_Home, Key::Home},
    {XKB_KEY_End, Key::End},
    {XKB_KEY_Prior, Key::PageUp},
    {XKB_KEY_Next, Key::PageDown},
    {XKB_KEY_Left, Key::Left},
    {XKB_KEY_Right, Key::Right},
    {XKB_KEY_Up, Key::Up},
    {XKB_KEY_Down, Key::Down},
    {XKB_KEY_Num_Lock, Key::NumLock},
    {XKB_KEY_KP_Divide, Key::KeypadDivide},
    {XKB_KEY_KP_Multiply, Key::KeypadMultiply},
    {XKB_KEY_KP_Subtract, Key::KeypadMinus},
    {XKB_KEY_KP_Add, Key::KeypadPlus},
    {XKB_KEY_Shift_L, Key::Shift},
    {XKB_KEY_Shift_R, Key::Shift},
    {XKB_KEY_Control_L, Key::Control},
    {XKB_KEY_Control_R, Key::Control},
    {XKB_KEY_Alt_L, Key::Alt},
    {XKB_KEY_Alt_R, Key::Alt},
};

struct KeypadSym {
    uint32_t sym;
    KeypadKey key;
    bool num_lock;  // the keymap gives this symbol while Num Lock is on
};

// Each keypad key but the point has two rows, one for each Num Lock state: KP_7 and KP_Home are
// both K7, and the flag tells keypad_vk which was meant.
constexpr KeypadSym kKeypad[] = {
    {XKB_KEY_KP_0, KeypadKey::K0, true},          {XKB_KEY_KP_1, KeypadKey::K1, true},
    {XKB_KEY_KP_2, KeypadKey::K2, true},          {XKB_KEY_KP_3, KeypadKey::K3, true},
    {XKB_KEY_KP_4, KeypadKey::K4, true},          {XKB_KEY_KP_5, KeypadKey::K5, true},
    {XKB_KEY_KP_6, KeypadKey::K6, true},          {XKB_KEY_KP_7, KeypadKey::K7, true},
    {XKB_KEY_KP_8, KeypadKey::K8, true},          {XKB_KEY_KP_9, KeypadKey::K9, true},
    {XKB_KEY_KP_Decimal, KeypadKey::Point, true}, {XKB_KEY_KP_Separator, KeypadKey::Point, true},
    {XKB_KEY_KP_Insert, KeypadKey::K0, false},    {XKB_KEY_KP_End, KeypadKey::K1, false},
    {XKB_KEY_KP_Down, KeypadKey::K2, false},      {XKB_KEY_KP_Next, KeypadKey::K3, false},
    {XKB_KEY_KP_Left, KeypadKey::K4, false},      {XKB_KEY_KP_Begin, KeypadKey::K5, false},
    {XKB_KEY_KP_Right, KeypadKey::K6, false},     {XKB_KEY_KP_Home, KeypadKey::K7, false},
    {XKB_KEY_KP_Up, KeypadKey::K8, false},        {XKB_KEY_KP_Prior, KeypadKey::K9, false},
    {XKB_KEY_KP_Delete, KeypadKey::Point, false},
};

}  // namespace

uint8_t vk_from_keysyms(uint32_t effective, uint32_t base) {
    // The keypad must be matched on the effective symbol and before the base is used: the first
    // level usually stays KP_Home even while Num Lock makes the key KP_7.
    for (const KeypadSym& k : kKeypad)
        if (k.sym == effective) return keypad_vk(k.key, k.num_lock);
    // SeatInput::base_keysym gives NoSymbol for a key with no layout, or without exactly one
    // symbol at its first level; the effective symbol then stands in.
    const uint32_t sym = base != XKB_KEY_NoSymbol ? base : effective;
    if (const uint8_t vk = letter_vk(sym)) return vk;
    if (const uint8_t vk = digit_vk(sym)) return vk;
    // The function keysyms are consecutive, so F5 gives 4 + 1 = 5.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F35)
        return function_key_vk(static_cast<int>(sym - XKB_KEY_F1) + 1);
    for (const SymKey& k : kKeys)
        if (k.sym == sym) return vk_of(k.key);
    // SeatInput::key still sends an event with code 0, but does not add it to held_.
    return 0;
}

uint8_t ansi_from_unicode(uint32_t ch) {
    // A key that types nothing arrives as 0 and ends here too.
    if (ch < 0x20 || ch == 0x7F) return 0;
    uint8_t ansi = 0;
    return kernel::ansi_from_unicode(ch, &ansi) ? ansi : 0;
}

}  // namespace tav::display::wayland
