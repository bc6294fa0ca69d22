/*
 * Turns keys named by a backend into Windows virtual-key codes, and codes with modifiers into
 * control characters. The lookups are stateless: two tables indexed by enumerator cover the
 * irregular keys, and arithmetic covers letters, digits, function keys and the keypad's digits,
 * whose codes run in sequence. A code of 0 means that there is none. control_char works on the
 * codes that the other functions return, so a backend looks up the code first and then asks for
 * the character.
 */
#include "display/display_keys.h"

#include <iterator>

#include "display/display.h"
#include "winapi.h"

namespace tav::display {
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
constexpr uint8_t kVkOem1 = 0xBA;     // ;:
constexpr uint8_t kVkOemPlus = 0xBB;  // =+
constexpr uint8_t kVkOemComma = 0xBC;
constexpr uint8_t kVkOemMinus = 0xBD;
constexpr uint8_t kVkOemPeriod = 0xBE;
constexpr uint8_t kVkOem2 = 0xBF;    // /?
constexpr uint8_t kVkOem3 = 0xC0;    // `~
constexpr uint8_t kVkOem4 = 0xDB;    // [{
constexpr uint8_t kVkOem5 = 0xDC;    // \|
constexpr uint8_t kVkOem6 = 0xDD;    // ]}
constexpr uint8_t kVkOem7 = 0xDE;    // '"
constexpr uint8_t kVkOem102 = 0xE2;  // the extra key of ISO keyboards

// By Key, in the enumeration's order.
constexpr uint8_t kKeyVk[] = {
    0,           VK_RETURN,   VK_RETURN,    VK_ESCAPE, VK_BACK,    VK_TAB,     VK_SPACE,
    kVkOemMinus, kVkOemPlus,  kVkOem4,      kVkOem6,   kVkOem5,    kVkOem1,    kVkOem7,
    kVkOem3,     kVkOemComma, kVkOemPeriod, kVkOem2,   kVkOem102,  kVkCapital, kVkSnapshot,
    kVkScroll,   kVkPause,    VK_INSERT,    VK_DELETE, VK_HOME,    VK_END,     VK_PRIOR,
    VK_NEXT,     VK_LEFT,     VK_RIGHT,     VK_UP,     VK_DOWN,    kVkNumLock, kVkDivide,
    kVkMultiply, kVkSubtract, kVkAdd,       VK_SHIFT,  VK_CONTROL, VK_MENU,
};
// The table is read by position, so a new Key needs its entry at the same place. This checks the
// length only: two entries swapped would still compile and give wrong codes.
static_assert(std::size(kKeyVk) == static_cast<size_t>(Key::Alt) + 1);

// By KeypadKey: what each does while Num Lock is off.
constexpr uint8_t kKeypadNavigation[] = {
    VK_INSERT, VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,   kVkClear,
    VK_RIGHT,  VK_HOME, VK_UP,   VK_PRIOR, VK_DELETE,
};
static_assert(std::size(kKeypadNavigation) == static_cast<size_t>(KeypadKey::Point) + 1);

constexpr int kLastFunctionKey = 24;

}  // namespace

uint8_t vk_of(Key key) {
    const auto index = static_cast<size_t>(key);
    // A value past the table gets the same 0 as NoCode.
    return index < std::size(kKeyVk) ? kKeyVk[index] : 0;
}

uint8_t letter_vk(uint32_t ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>('A' + (ch - 'a'));
    if (ch >= 'A' && ch <= 'Z') return static_cast<uint8_t>(ch);
    return 0;
}

uint8_t digit_vk(uint32_t ch) { return ch >= '0' && ch <= '9' ? static_cast<uint8_t>(ch) : 0; }

uint8_t function_key_vk(int number) {
    if (number < 1 || number > kLastFunctionKey) return 0;
    // The codes run without a gap from VK_F1 (0x70), so 5 gives 0x74 and 24 gives 0x87.
    return static_cast<uint8_t>(VK_F1 + number - 1);
}

uint8_t keypad_vk(KeypadKey key, bool num_lock) {
    const auto index = static_cast<int>(key);
    // The index is used unchecked, so the key must be one of the enumerators.
    if (!num_lock) return kKeypadNavigation[index];
    // Point must be taken out before the sum below: its index is 10, and 0x60 + 10 is 0x6A, the
    // code of the multiply key.
    if (key == KeypadKey::Point) return kVkDecimal;
    return static_cast<uint8_t>(kVkNumpad0 + index);
}

uint8_t control_char(uint8_t vk, uint8_t modifiers) {
    const bool ctrl = (modifiers & kCtrl) != 0;
    // Ctrl and Alt together type nothing, whatever the key. Alt alone passes on to the last
    // switch, so Alt with Enter still gives a carriage return.
    if (ctrl && (modifiers & kAlt)) return 0;
    if (ctrl) {
        // Letters count from 1: Ctrl+A gives 1, Ctrl+C gives 3 and Ctrl+Z gives 26. Shift is not
        // looked at, so Ctrl+Shift+C gives 3 as well.
        if (vk >= 'A' && vk <= 'Z') return static_cast<uint8_t>(vk - 'A' + 1);
        switch (vk) {
            case VK_RETURN: return '\n';
            case VK_BACK: return 0x7F;
            case VK_ESCAPE: return 0x1B;
            case VK_SPACE: return ' ';
            case kVkOem4: return 0x1B;
            case kVkOem5: return 0x1C;
            case kVkOem6: return 0x1D;
            default: return 0;
        }
    }
    switch (vk) {
        case VK_RETURN: return '\r';
        case VK_TAB: return '\t';
        case VK_BACK: return 0x08;
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

}  // namespace tav::display
