/*
 * Turns key names and single characters into a KeyStroke, and a KeyStroke into queue events. Both
 * parse_key and stroke_for_char work from KeyCap entries, but in opposite directions: the first
 * finds a cap by name and works out its character with char_for, the second searches the caps for
 * one that types the character. queue_keystroke then wraps the key's press and release in those of
 * its modifiers. The tables are constant and no state is kept, so calls do not affect each other.
 */
#include "display/headless/headless_keys.h"

#include <array>
#include <cctype>
#include <string>

#include "winapi.h"

namespace tav::display::headless {
namespace {

// A key cap: its virtual-key code and what it types alone and with Shift.
struct KeyCap {
    uint8_t vk;
    // In both character fields 0 means that the key types nothing, as for the arrows.
    char plain;
    char shifted;
};

struct NamedKey {
    const char* name;
    KeyCap cap;
};

// The named keys other than letters, digits and F-keys.
constexpr NamedKey kNamedKeys[] = {
    {"enter", {VK_RETURN, '\r', '\r'}},   {"escape", {VK_ESCAPE, 0x1B, 0x1B}},
    {"tab", {VK_TAB, '\t', '\t'}},        {"space", {VK_SPACE, ' ', ' '}},
    {"backspace", {VK_BACK, 0x08, 0x08}}, {"delete", {VK_DELETE, 0, 0}},
    {"left", {VK_LEFT, 0, 0}},            {"right", {VK_RIGHT, 0, 0}},
    {"up", {VK_UP, 0, 0}},                {"down", {VK_DOWN, 0, 0}},
    {"home", {VK_HOME, 0, 0}},            {"end", {VK_END, 0, 0}},
    {"pageup", {VK_PRIOR, 0, 0}},         {"pagedown", {VK_NEXT, 0, 0}},
};

// The punctuation keys of a US keyboard, with their OEM virtual-key codes.
constexpr KeyCap kPunctuation[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};

// Indexed by the digit itself, so it starts with the character above 0: digit 2 gives '@'.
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
    // tolower is undefined for negative values other than EOF, so a signed char has to pass
    // through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects a name already in lower case and writes *cap only on success. The punctuation table is
// not searched, so a name such as ";" is unknown here although stroke_for_char can type it.
bool parse_cap(const std::string& name, KeyCap* cap) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        *cap = letter_cap(name[0] - 'a');
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        *cap = digit_cap(name[0] - '0');
        return true;
    }
    // A lone "f" was already taken as the letter above, so at least one character follows the 'f'
    // here.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        const std::string number = name.substr(1);
        // Refuses "f0" and padded forms such as "f01", so each function key has a single spelling.
        if (number[0] == '0') return false;
        int n = 0;
        for (char c : number) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        // Two digits can reach 99. For "f12", n is 12 and the code is VK_F1 + 11.
        if (n < 1 || n > 12) return false;
        *cap = {static_cast<uint8_t>(VK_F1 + n - 1), 0, 0};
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

// What a key types with these modifiers held. Ctrl turns letters into the control characters
// 1..26 and keeps only the few other control keys that Windows gives a character.
uint8_t char_for(const KeyCap& cap, uint8_t modifiers) {
    const bool ctrl = modifiers & kCtrl;
    // Ctrl and Alt together type nothing, whatever the key; this must come before the Ctrl branch,
    // which would otherwise give Ctrl+Alt+A the character 1.
    if (ctrl && (modifiers & kAlt)) return 0;
    if (ctrl) {
        // A letter's virtual-key code is its ASCII capital, so Ctrl+C gives 'C' - 'A' + 1 = 3.
        // Shift makes no difference while Ctrl is held.
        if (cap.vk >= 'A' && cap.vk <= 'Z') return static_cast<uint8_t>(cap.vk - 'A' + 1);
        switch (cap.vk) {
            case VK_RETURN: return '\n';
            case VK_BACK: return 0x7F;
            case VK_ESCAPE: return 0x1B;
            case VK_SPACE: return ' ';
            default: return 0;
        }
    }
    // Alt alone does not change the character: Alt+S yields 's' with the kAlt bit set.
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
constexpr std::array<ModifierKey, 3> kModifierKeys = {
    {{kShift, VK_SHIFT}, {kCtrl, VK_CONTROL}, {kAlt, VK_MENU}}};

}  // namespace

bool parse_key(std::string_view name, KeyStroke* out) {
    std::string rest = lower(name);
    uint8_t modifiers = 0;
    for (;;) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Prefixes may come in any order, and a repeated one just sets its bit again.
        // "Shift+" with nothing behind it leaves an empty name, which parse_cap refuses.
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
    if ((ch < 0x20 && ch != '\t') || ch == 0x7F) return false;
    if (ch >= 0x80) {
        *out = {0, ch, 0};
        return true;
    }
    // The plain character is tried first, so space and tab, which are the same with and without
    // Shift, come out unshifted. Letter 'a' gives vk 'A' without modifiers, and 'A' gives the same
    // vk with kShift.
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
    // Letters, digits, punctuation and space together cover every character from 0x20 to 0x7E, so
    // the search fails for none that passed the test above.
    for (int i = 0; i < 26; ++i) {
        if (matches(letter_cap(i))) return true;
    }
    for (int d = 0; d < 10; ++d) {
        if (matches(digit_cap(d))) return true;
    }
    for (const KeyCap& cap : kPunctuation) {
        if (matches(cap)) return true;
    }
    return matches({VK_SPACE, ' ', ' '}) || matches({VK_TAB, '\t', '\t'});
}

// For Ctrl+Shift+A the queue receives Shift down (Shift held), Ctrl down (both), A down and up
// (both), Ctrl up (Shift) and Shift up (none).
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
            // The bit is cleared before the event is pushed, so a modifier's own release no longer
            // counts it as held.
            held = static_cast<uint8_t>(held & ~it->bit);
            push_key(EventKind::KeyUp, it->vk, 0, held, queue);
        }
    }
}

}  // namespace tav::display::headless
