// The SDL display's parts that need no screen: key codes and characters (the same on the
// Wayland display, where it is built), the present schedule and the rounding of waits.
#include <gtest/gtest.h>

#ifdef TAVELO_HAVE_WAYLAND
#include <xkbcommon/xkbcommon-keysyms.h>

#include "display/wayland/wayland_keys.h"
#endif

#include "display/display.h"
#include "display/sdl/sdl_clock.h"
#include "display/sdl/sdl_keys.h"
#include "display/sdl/sdl_schedule.h"
#include "winapi.h"

namespace tav::display::sdl {
namespace {

struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    uint8_t vk;
};

TEST(SdlKeys, VirtualKeyCodes) {
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        // A German layout swaps Y and Z; the code follows the letter, not the place.
        {SDLK_z, SDL_SCANCODE_Y, 'Z'},
        // A Cyrillic letter has no Latin code: the key's US place gives it.
        {0x0444, SDL_SCANCODE_A, 'A'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        // A French layout types '&' on the 1 key.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F4, SDL_SCANCODE_F4, VK_F4},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 0xBF},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(vk_from_key(c.sym, c.scancode), c.vk)
            << "sym " << c.sym << ", scancode " << c.scancode;
    }
}

TEST(SdlKeys, KeypadFollowsNumLock) {
    SDL_SetModState(KMOD_NUM);
    EXPECT_EQ(vk_from_key(SDLK_KP_7, SDL_SCANCODE_KP_7), 0x67);
    EXPECT_EQ(vk_from_key(SDLK_KP_0, SDL_SCANCODE_KP_0), 0x60);
    EXPECT_EQ(vk_from_key(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), 0x6E);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(vk_from_key(SDLK_KP_7, SDL_SCANCODE_KP_7), VK_HOME);
    EXPECT_EQ(vk_from_key(SDLK_KP_0, SDL_SCANCODE_KP_0), VK_INSERT);
    EXPECT_EQ(vk_from_key(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), VK_DELETE);
}

TEST(SdlKeys, Modifiers) {
    EXPECT_EQ(modifiers_from(KMOD_NONE), 0);
    EXPECT_EQ(modifiers_from(KMOD_LSHIFT), kShift);
    EXPECT_EQ(modifiers_from(KMOD_RCTRL | KMOD_LALT), kCtrl | kAlt);
    EXPECT_EQ(modifiers_from(KMOD_NUM | KMOD_CAPS), 0);
}

// One key as each display hears of it: SDL's key code and scancode, with Num Lock's state, and
// the keymap's effective and first-level symbols on Wayland (where Num Lock shows in the
// effective symbol); both give the same code.
struct BothCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    bool num_lock;
    uint32_t effective;
    uint32_t base;
    uint8_t vk;
};

#ifdef TAVELO_HAVE_WAYLAND
#define XKB(name) XKB_KEY_##name
#else
#define XKB(name) 0u
#endif

TEST(DisplayKeys, SdlAndWaylandGiveEveryKeyTheSameCode) {
    const BothCase cases[] = {
        {"a", SDLK_a, SDL_SCANCODE_A, false, XKB(a), XKB(a), 'A'},
        {"Shift+a", SDLK_a, SDL_SCANCODE_A, false, XKB(A), XKB(a), 'A'},
        {"Shift+1", SDLK_1, SDL_SCANCODE_1, false, XKB(exclam), XKB(1), '1'},
        {"Shift+;", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, false, XKB(colon), XKB(semicolon),
         0xBA},
        {"[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, false, XKB(bracketleft), XKB(bracketleft),
         0xDB},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false, XKB(BackSpace), XKB(BackSpace),
         VK_BACK},
        {"KP_Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, XKB(KP_Enter), XKB(KP_Enter),
         VK_RETURN},
        {"KP_Left", SDLK_KP_4, SDL_SCANCODE_KP_4, false, XKB(KP_Left), XKB(KP_Left), VK_LEFT},
        {"KP_4", SDLK_KP_4, SDL_SCANCODE_KP_4, true, XKB(KP_4), XKB(KP_Left), 0x64},
        {"KP_Home", SDLK_KP_7, SDL_SCANCODE_KP_7, false, XKB(KP_Home), XKB(KP_Home), VK_HOME},
        {"KP_7", SDLK_KP_7, SDL_SCANCODE_KP_7, true, XKB(KP_7), XKB(KP_Home), 0x67},
        {"KP_Begin", SDLK_KP_5, SDL_SCANCODE_KP_5, false, XKB(KP_Begin), XKB(KP_Begin), 0x0C},
        {"KP_Insert", SDLK_KP_0, SDL_SCANCODE_KP_0, false, XKB(KP_Insert), XKB(KP_Insert),
         VK_INSERT},
        {"KP_0", SDLK_KP_0, SDL_SCANCODE_KP_0, true, XKB(KP_0), XKB(KP_Insert), 0x60},
        {"KP_Delete", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false, XKB(KP_Delete), XKB(KP_Delete),
         VK_DELETE},
        {"KP_Decimal", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, true, XKB(KP_Decimal),
         XKB(KP_Delete), 0x6E},
        {"KP_Add", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, false, XKB(KP_Add), XKB(KP_Add), 0x6B},
        {"KP_Divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, true, XKB(KP_Divide), XKB(KP_Divide),
         0x6F},
        {"Num_Lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, true, XKB(Num_Lock),
         XKB(Num_Lock), 0x90},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, false, XKB(F12), XKB(F12), VK_F12},
        {"F13", SDLK_F13, SDL_SCANCODE_F13, false, XKB(F13), XKB(F13), 0x7C},
        {"F24", SDLK_F24, SDL_SCANCODE_F24, false, XKB(F24), XKB(F24), 0x87},
        {"Caps_Lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, false, XKB(Caps_Lock), XKB(Caps_Lock),
         0x14},
        {"Print", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, false, XKB(Print), XKB(Print), 0x2C},
        {"Control_R", SDLK_RCTRL, SDL_SCANCODE_RCTRL, false, XKB(Control_R), XKB(Control_R),
         VK_CONTROL},
        // Keys that Windows 3.1 has no code for: code 0, still a key.
        {"Super_L", SDLK_LGUI, SDL_SCANCODE_LGUI, false, XKB(Super_L), XKB(Super_L), 0},
        {"AudioMute", SDLK_AUDIOMUTE, SDL_SCANCODE_AUDIOMUTE, false, XKB(XF86AudioMute),
         XKB(XF86AudioMute), 0},
    };
    for (const BothCase& c : cases) {
        SDL_SetModState(c.num_lock ? KMOD_NUM : KMOD_NONE);
        EXPECT_EQ(vk_from_key(c.sym, c.scancode), c.vk) << "SDL: " << c.name;
#ifdef TAVELO_HAVE_WAYLAND
        EXPECT_EQ(wayland::vk_from_keysyms(c.effective, c.base), c.vk) << "Wayland: " << c.name;
#endif
    }
    SDL_SetModState(KMOD_NONE);
}

#undef XKB

struct CharCase {
    uint8_t vk;
    uint8_t modifiers;
    uint8_t ch;
};

// What text input never reports: the characters that Windows makes from control keys.
TEST(SdlKeys, ControlCharacters) {
    const CharCase cases[] = {
        {VK_RETURN, 0, '\r'},     {VK_RETURN, kShift, '\r'},   {VK_TAB, kShift, '\t'},
        {VK_BACK, 0, 0x08},       {VK_ESCAPE, 0, 0x1B},        {'A', 0, 0},
        {'A', kCtrl, 0x01},       {'Z', kCtrl | kShift, 0x1A}, {'A', kCtrl | kAlt, 0},
        {VK_RETURN, kCtrl, '\n'}, {VK_BACK, kCtrl, 0x7F},      {VK_SPACE, 0, 0},
        {VK_SPACE, kCtrl, ' '},   {0xDB, kCtrl, 0x1B},         {VK_F1, 0, 0},
        {'1', kCtrl, 0},
    };
    for (const CharCase& c : cases) {
        EXPECT_EQ(control_char(c.vk, c.modifiers), c.ch)
            << "vk " << int(c.vk) << ", modifiers " << int(c.modifiers);
    }
}

TEST(SdlKeys, TextInputBecomesAnsi) {
    uint8_t out[8] = {};
    EXPECT_EQ(ansi_from_text_input("a", out, 8), 1);
    EXPECT_EQ(out[0], 'a');
    // e acute, the euro sign and a z with caron, which code page 1252 puts at 0x9E.
    EXPECT_EQ(ansi_from_text_input("\xC3\xA9\xE2\x82\xAC\xC5\xBE", out, 8), 3);
    EXPECT_EQ(out[0], 0xE9);
    EXPECT_EQ(out[1], 0x80);
    EXPECT_EQ(out[2], 0x9E);
    // A character outside the code page spoils the whole text.
    EXPECT_EQ(ansi_from_text_input("a\xE2\x98\x83", out, 8), 0);
    EXPECT_EQ(ansi_from_text_input("abcdef", out, 4), 4);
}

TEST(SdlPresentSchedule, PresentsAtOnceAfterAQuietSpellAndThenOncePerRefresh) {
    PresentSchedule s(16000);
    EXPECT_FALSE(s.pending());
    s.request(1000);
    EXPECT_TRUE(s.is_due(1000));
    s.done(1000);
    EXPECT_FALSE(s.pending());
    // Changes within the next period wait for its end, and share one present.
    s.request(5000);
    s.request(9000);
    EXPECT_EQ(s.due(), 17000u);
    EXPECT_FALSE(s.is_due(16999));
    EXPECT_TRUE(s.is_due(17000));
    s.done(17500);
    // A change long after the last present is shown at once.
    s.request(90000);
    EXPECT_EQ(s.due(), 90000u);
}

TEST(SdlPresentSchedule, PeriodFromTheRefreshRate) {
    EXPECT_EQ(PresentSchedule::period_for_rate(60), 16666u);
    EXPECT_EQ(PresentSchedule::period_for_rate(144), 6944u);
    EXPECT_EQ(PresentSchedule::period_for_rate(0), 16666u);
}

TEST(SdlClock, WaitsRoundUpToWholeMilliseconds) {
    EXPECT_EQ(wait_timeout_ms(1000, UINT64_MAX), -1);
    EXPECT_EQ(wait_timeout_ms(1000, 1000), 0);
    EXPECT_EQ(wait_timeout_ms(1000, 900), 0);
    EXPECT_EQ(wait_timeout_ms(1000, 1001), 1);
    EXPECT_EQ(wait_timeout_ms(1000, 6000), 5);
    EXPECT_EQ(wait_timeout_ms(1000, 6001), 6);
    EXPECT_EQ(wait_timeout_ms(0, UINT64_MAX - 1), 0x7FFFFFFF);
}

}  // namespace
}  // namespace tav::display::sdl
