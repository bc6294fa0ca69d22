/*
 * Maps a virtual-key code and its Modifier bits to one control character through two fixed tables,
 * one for Ctrl held and one for Ctrl up, and keeps no state.
 */
#include "display/display_keys.h"

#include "display/display.h"
#include "winapi.h"

namespace tav::display {
namespace {

// The bracket and backslash keys of a US keyboard, as Windows numbers them.
constexpr uint8_t kVkOem4 = 0xDB;  // [{
constexpr uint8_t kVkOem5 = 0xDC;  // \|
constexpr uint8_t kVkOem6 = 0xDD;  // ]}

}  // namespace

uint8_t control_char(uint8_t vk, uint8_t modifiers) {
    const bool ctrl = (modifiers & kCtrl) != 0;
    // Windows reports AltGr as Ctrl+Alt, so that pair must type no control character.
    if (ctrl && (modifiers & kAlt)) return 0;
    if (ctrl) {
        // Letter keys have their capital's code: Ctrl+C gives 0x43 - 0x41 + 1 = 3.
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
