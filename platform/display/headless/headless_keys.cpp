/*
 * Translates between script notation, characters and key events on a US keyboard. A KeyCap joins a
 * key's code to what it types alone and with Shift, and both directions use it: parse_key goes
 * from a name such as "ctrl+c" to a stroke, and stroke_for_char searches the caps for the one that
 * types a character. Either way the result is a KeyStroke, which queue_keystroke spells out as the
 * presses and releases that a real keyboard would send.
 */
#include "display/headless/headless_keys.h"

#include <array>
#include <cctype>
#include <string>

#include "display/display_keys.h"
#include "winapi.h"

namespace tav::display::headless {
namespace {

// A key cap: its virtual-key code and what it types alone and with Shift.
struct KeyCap {
    uint8_t vk;
    // Zero in plain and shifted marks a key that types nothing, such as an arrow.
    char plain;
    char shifted;
};

struct NamedKey {
    // Written in lower case, because parse_cap compares it with a name that parse_key has already
    // lowered.
    const char* name;
    KeyCap cap;
};

// The named keys other than letters, digits and F-keys.
const NamedKey kNamedKeys[] = {
    {"enter", {vk_of(Key::Return), '\r', '\r'}},
    {"escape", {vk_of(Key::Escape), 0x1B, 0x1B}},
    {"tab", {vk_of(Key::Tab), '\t', '\t'}},
    {"space", {vk_of(Key::Space), ' ', ' '}},
    {"backspace", {vk_of(Key::Backspace), 0x08, 0x08}},
    {"delete", {vk_of(Key::Delete), 0, 0}},
    {"left", {vk_of(Key::Left), 0, 0}},
    {"right", {vk_of(Key::Right), 0, 0}},
    {"up", {vk_of(Key::Up), 0, 0}},
    {"down", {vk_of(Key::Down), 0, 0}},
    {"home", {vk_of(Key::Home), 0, 0}},
    {"end", {vk_of(Key::End), 0, 0}},
    {"pageup", {vk_of(Key::PageUp), 0, 0}},
    {"pagedown", {vk_of(Key::PageDown), 0, 0}},
};

// The punctuation keys of a US keyboard.
const KeyCap kPunctuation[] = {
    {vk_of(Key::Semicolon), ';', ':'},   {vk_of(Key::Equals), '=', '+'},
    {vk_of(Key::Comma), ',', '<'},       {vk_of(Key::Minus), '-', '_'},
    {vk_of(Key::Period), '.', '>'},      {vk_of(Key::Slash), '/', '?'},
    {vk_of(Key::Grave), '`', '~'},       {vk_of(Key::LeftBracket), '[', '{'},
    {vk_of(Key::Backslash), '\\', '|'},  {vk_of(Key::RightBracket), ']', '}'},
    {vk_of(Key::Apostrophe), '\'', '"'},
};

// Indexed by the digit, so it starts with the character on 0: index 0 is ')' and index 2 is '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

KeyCap letter_cap(int index) {
    return {static_cast<uint8_t>('A' + index), static_cast<char>('a' + index),
            static_cast<char>('A' + index)};
}

KeyCap digit_cap(int digit) {
    return {static_cast<uint8_t>('0' + digit), static_cast<char>('0' + digit),
            kShiftedDigits[digit]};
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast comes first because std::tolower is undefined for negative values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects a lowered name with its modifiers removed. Punctuation has no names here, so those keys
// are reached only by typing their characters.
bool parse_cap(const std::string& name, KeyCap* cap) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        *cap = letter_cap(name[0] - 'a');
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        *cap = digit_cap(name[0] - '0');
        return true;
    }
    // A lone "f" was taken as a letter above. No named key starts with f, so a failure in this
    // branch is final and need not try the table.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        const std::string number = name.substr(1);
        // Refuses "f0" and also "f05", so each function key has one spelling.
        if (number[0] == '0') return false;
        int n = 0;
        for (char c : number) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 12) return false;  // the scripts name the keys of a PC keyboard
        *cap = {function_key_vk(n), 0, 0};
        return true;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (name == key.name) {
            *cap = key.cap;
            return true;
        }
    }
    return false;
}

// What a key types with these modifiers held: with Ctrl, the control character that every
// display makes of it; otherwise the cap's own.
uint8_t char_for(const KeyCap& cap, uint8_t modifiers) {
    // Ctrl is looked at before Shift, so ctrl+shift+a types 1 just as ctrl+a does, and Ctrl with a
    // digit types nothing. Alt alone changes nothing: alt+x carries 'x'.
    if (modifiers & kCtrl) return control_char(cap.vk, modifiers);
    return static_cast<uint8_t>((modifiers & kShift) ? cap.shifted : cap.plain);
}

void push_key(EventKind kind, uint8_t vk, uint8_t ch, uint8_t modifiers, EventQueue* queue) {
    Event event;
    event.kind = kind;
    event.vk = vk;
    event.ch = ch;
    event.modifiers = modifiers;
    queue->push(event);
}

struct ModifierKey {
    Modifier bit;
    uint8_t vk;
};
// In the order in which queue_keystroke presses them; it releases them in reverse.
constexpr std::array<ModifierKey, 3> kModifierKeys = {
    {{kShift, VK_SHIFT}, {kCtrl, VK_CONTROL}, {kAlt, VK_MENU}}};

}  // namespace

// Modifiers may come in any order and any case: "Ctrl+Shift+A" gives code 'A', character 1 and
// both bits. On an unknown key the result is false and the stroke is left untouched.
bool parse_key(std::string_view name, KeyStroke* out) {
    std::string rest = lower(name);
    uint8_t modifiers = 0;
    for (;;) {
        if (rest.rfind("shift+", 0) == 0) {
            modifiers |= kShift, rest.erase(0, 6);
        } else if (rest.rfind("ctrl+", 0) == 0) {
            modifiers |= kCtrl, rest.erase(0, 5);
        } else if (rest.rfind("alt+", 0) == 0) {
            modifiers |= kAlt, rest.erase(0, 4);
        } else {
            break;
        }
    }
    KeyCap cap{};
    if (!parse_cap(rest, &cap)) return false;
    *out = {cap.vk, char_for(cap, modifiers), modifiers};
    return true;
}

bool stroke_for_char(uint8_t ch, KeyStroke* out) {
    // Of the control characters only the tab can be typed as text; a line break has no stroke here
    // and needs the enter key.
    if ((ch < 0x20 && ch != '\t') || ch == 0x7F) return false;
    // No cap types these characters, so the stroke carries the character with code 0.
    if (ch >= 0x80) {
        *out = {0, ch, 0};
        return true;
    }
    // The unshifted character is tried first, so Shift is added only where it is needed: ';' needs
    // none, while ':' is the same key with Shift. Space and tab type the same either way and so
    // get no Shift.
    const auto matches = [&](const KeyCap& cap) {
        if (static_cast<uint8_t>(cap.plain) == ch) {
            *out = {cap.vk, ch, 0};
            return true;
        }
        if (static_cast<uint8_t>(cap.shifted) == ch) {
            *out = {cap.vk, ch, kShift};
            return true;
        }
        return false;
    };
    for (int i = 0; i < 26; ++i) {
        if (matches(letter_cap(i))) return true;
    }
    for (int d = 0; d < 10; ++d) {
        if (matches(digit_cap(d))) return true;
    }
    for (const KeyCap& cap : kPunctuation) {
        if (matches(cap)) return true;
    }
    // With letters, digits and punctuation tried, these two complete the set: each character from
    // 0x20 to 0x7E, and the tab, has a stroke.
    return matches({VK_SPACE, ' ', ' '}) || matches({VK_TAB, '\t', '\t'});
}

// Each event carries the modifiers held once it has happened. For ctrl+c that is Control down with
// kCtrl, C down and C up with kCtrl and character 3, then Control up with none.
void queue_keystroke(const KeyStroke& stroke, EventQueue* queue) {
    uint8_t held = 0;
    for (const ModifierKey& key : kModifierKeys) {
        if (stroke.modifiers & key.bit) {
            held = static_cast<uint8_t>(held | key.bit);
            push_key(EventKind::KeyDown, key.vk, 0, held, queue);
        }
    }
    push_key(EventKind::KeyDown, stroke.vk, stroke.ch, held, queue);
    push_key(EventKind::KeyUp, stroke.vk, stroke.ch, held, queue);
    for (auto it = kModifierKeys.rbegin(); it != kModifierKeys.rend(); ++it) {
        if (stroke.modifiers & it->bit) {
            // The bit is cleared before the event is made, so a modifier's release no longer
            // counts itself as held.
            held = static_cast<uint8_t>(held & ~it->bit);
            push_key(EventKind::KeyUp, it->vk, 0, held, queue);
        }
    }
}

}  // namespace tav::display::headless
