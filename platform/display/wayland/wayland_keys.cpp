#include "display/wayland/wayland_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "kernel/cp1252.h"
#include "winapi.h"

namespace tav::display::wayland {
namespace {

struct SymKey {
    uint32_t sym;
    uint8_t vk;
};

// The keys whose code does not follow from a letter or a digit.
constexpr SymKey kKeys[] = {
    {XKB_KEY_Return, VK_RETURN},   {XKB_KEY_KP_Enter, VK_RETURN}, {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_BackSpace, VK_BACK},  {XKB_KEY_Tab, VK_TAB},         {XKB_KEY_ISO_Left_Tab, VK_TAB},
    {XKB_KEY_space, VK_SPACE},     {XKB_KEY_Delete, VK_DELETE},   {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_Home, VK_HOME},       {XKB_KEY_End, VK_END},         {XKB_KEY_Prior, VK_PRIOR},
    {XKB_KEY_Next, VK_NEXT},       {XKB_KEY_Left, VK_LEFT},       {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_Up, VK_UP},           {XKB_KEY_Down, VK_DOWN},       {XKB_KEY_Shift_L, VK_SHIFT},
    {XKB_KEY_Shift_R, VK_SHIFT},   {XKB_KEY_Control_L, VK_CONTROL},
    {XKB_KEY_Control_R, VK_CONTROL}, {XKB_KEY_Alt_L, VK_MENU},    {XKB_KEY_Alt_R, VK_MENU},
};

}  // namespace

uint8_t vk_from_keysym(uint32_t sym) {
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return static_cast<uint8_t>('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return static_cast<uint8_t>(sym);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return static_cast<uint8_t>(sym);
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return static_cast<uint8_t>(VK_F1 + (sym - XKB_KEY_F1));
    for (const SymKey& k : kKeys)
        if (k.sym == sym) return k.vk;
    return 0;
}

uint8_t ansi_from_unicode(uint32_t ch) {
    if (ch < 0x20 || ch == 0x7F) return 0;
    uint8_t ansi = 0;
    return kernel::ansi_from_unicode(ch, &ansi) ? ansi : 0;
}

}  // namespace tav::display::wayland
