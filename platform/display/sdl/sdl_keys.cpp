/*
 * Maps SDL's keys, modifier state and typed text to Windows values by table lookup and range
 * arithmetic. vk_from_key tries its sources in a fixed order and the first match wins: the symbol
 * the layout gives, the table of fixed keys, the key's place in the letter and digit rows, the
 * keypad, then the function keys. Nothing is kept between calls; the one input besides the
 * arguments is SDL's Num Lock state, read for keypad keys. A key without a code and text that
 * cannot be converted both come back as 0.
 */
#include "display/sdl/sdl_keys.h"

#include <iterator>
#include <string>

#include "display/display.h"
#include "kernel/cp1252.h"
#include "winapi.h"

namespace tav::display::sdl {
namespace {

// Virtual-key codes that the declarations header leaves out, as Windows numbers them.
constexpr uint8_t kVkClear = 0x0C;
constexpr uint8_t kVkPause = 0x13;
constexpr uint8_t kVkCapital = 0x14;
constexpr uint8_t kVkSnapshot = 0x2C;
constexpr uint8_t kVkNumpad0 = 0x60;
constexpr uint8_t kVkMultiply = 0x6A;
constexpr uint8_t kVkAdd = 0x6B;
constexpr uint8_t kVkSubtract = 0x6D;
constexpr uint8_t kVkDecimal = 0x6E;
constexpr uint8_t kVkDivide = 0x6F;
constexpr uint8_t kVkNumLock = 0x90;
constexpr uint8_t kVkScroll = 0x91;
constexpr uint8_t kVkOem1 = 0xBA;       // ;:
constexpr uint8_t kVkOemPlus = 0xBB;    // =+
constexpr uint8_t kVkOemComma = 0xBC;
constexpr uint8_t kVkOemMinus = 0xBD;
constexpr uint8_t kVkOemPeriod = 0xBE;
constexpr uint8_t kVkOem2 = 0xBF;       // /?
constexpr uint8_t kVkOem3 = 0xC0;       // `~
constexpr uint8_t kVkOem4 = 0xDB;       // [{
constexpr uint8_t kVkOem5 = 0xDC;       // \|
constexpr uint8_t kVkOem6 = 0xDD;       // ]}
constexpr uint8_t kVkOem7 = 0xDE;       // '"
constexpr uint8_t kVkOem102 = 0xE2;     // the extra key of ISO keyboards

struct ScancodeKey {
    SDL_Scancode scancode;
    uint8_t vk;
};

// Keys whose code does not depend on the keyboard layout. Punctuation keys get the codes that
// Windows gives the keys at those places on a US keyboard.
constexpr ScancodeKey kFixedKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},      {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},      {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},            {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, kVkOemMinus},     {SDL_SCANCODE_EQUALS, kVkOemPlus},
    {SDL_SCANCODE_LEFTBRACKET, kVkOem4},   {SDL_SCANCODE_RIGHTBRACKET, kVkOem6},
    {SDL_SCANCODE_BACKSLASH, kVkOem5},     {SDL_SCANCODE_NONUSHASH, kVkOem5},
    {SDL_SCANCODE_SEMICOLON, kVkOem1},     {SDL_SCANCODE_APOSTROPHE, kVkOem7},
    {SDL_SCANCODE_GRAVE, kVkOem3},         {SDL_SCANCODE_COMMA, kVkOemComma},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod},   {SDL_SCANCODE_SLASH, kVkOem2},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital},   {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll},  {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_INSERT, VK_INSERT},      {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HOME, VK_HOME},          {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},       {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_LEFT, VK_LEFT},          {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_UP, VK_UP},              {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock}, {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply}, {SDL_SCANCODE_KP_MINUS, kVkSubtract},
    {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},       {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},      {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},          {SDL_SCANCODE_RALT, VK_MENU},
};

// The keypad's digit keys in the order 1..9, 0 and its point, with what each does while Num
// Lock is off.
constexpr SDL_Scancode kKeypad[] = {
    SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_4,
    SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8,
    SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD,
};
// Parallel to kKeypad: the entry at an index is for the key at the same index there, so the two
// must keep the same length and order.
constexpr uint8_t kKeypadNavigation[] = {
    VK_END, VK_DOWN, VK_NEXT, VK_LEFT, kVkClear, VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR,
    VK_INSERT, VK_DELETE,
};

// The index is a position in kKeypad, 0 to 10, and is not checked here.
uint8_t keypad_vk(int index, bool num_lock) {
    if (!num_lock) return kKeypadNavigation[index];
    if (index == 10) return kVkDecimal;
    // The keys start at 1 and end with 0, hence the shift and the remainder: index 0 (keypad 1)
    // gives 0x61, index 8 gives 0x69, and index 9 (keypad 0) gives 10 % 10 = 0, so 0x60.
    return static_cast<uint8_t>(kVkNumpad0 + (index + 1) % 10);
}

// Two ranges are needed because SDL's scancodes for F13 and up do not follow directly after F12,
// while the Windows codes run on without a gap: F13 is VK_F1 + 12.
uint8_t function_key_vk(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<uint8_t>(VK_F1 + (scancode - SDL_SCANCODE_F1));
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F16)
        return static_cast<uint8_t>(VK_F1 + 12 + (scancode - SDL_SCANCODE_F13));
    return 0;
}

}  // namespace

// The symbol must be tested before the tables of places: on a French keyboard the key at the US
// semicolon's place types M, and it has to give 'M' rather than kVkOem1.
uint8_t vk_from_key(SDL_Keycode sym, SDL_Scancode scancode) {
    // Letters and digits follow the layout, as Windows' codes do; a layout whose letters are not
    // Latin ones gives the code of the key's place on a US keyboard.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<uint8_t>('A' + (sym - SDLK_a));
    // Keypad digits have keycodes of their own in SDL, so they pass this test by and reach the Num
    // Lock choice below.
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<uint8_t>('0' + (sym - SDLK_0));
    for (const ScancodeKey& key : kFixedKeys)
        if (key.scancode == scancode) return key.vk;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint8_t>('A' + (scancode - SDL_SCANCODE_A));
    // Catches digit-row keys whose unshifted symbol is no digit, such as & on a French keyboard.
    // SDL orders the row 1 to 9, then 0: the first key gives (0 + 1) % 10 = 1, the last (9 + 1) %
    // 10 = 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return static_cast<uint8_t>('0' + (scancode - SDL_SCANCODE_1 + 1) % 10);
    // Num Lock is taken as SDL holds it at the moment of the call, since neither argument carries
    // it.
    for (int i = 0; i < static_cast<int>(std::size(kKeypad)); ++i)
        if (kKeypad[i] == scancode) return keypad_vk(i, (SDL_GetModState() & KMOD_NUM) != 0);
    return function_key_vk(scancode);
}

// Each KMOD mask covers the left and the right key, so either one sets the bit; Caps Lock, Num
// Lock and the rest are dropped.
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
    for (char c : ansi) {
        // Tested before the write, so a capacity of 0 stores nothing and longer text is cut off at
        // the limit. No terminator is added; the count returned is the only length.
        if (n == capacity) break;
        out[n++] = static_cast<uint8_t>(c);
    }
    return n;
}

}  // namespace tav::display::sdl
