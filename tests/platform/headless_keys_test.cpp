// Keys and characters as the headless display sends them: virtual-key codes, characters and
// the modifier keys around each press.
#include <gtest/gtest.h>

#include <sstream>

#include "kernel/cp1252.h"
#include "display/headless/headless_keys.h"
#include "display/headless/headless_script.h"
#include "winapi.h"

namespace tav::display::headless {
namespace {

// One event as a short text: "down 0x53 's' alt".
std::string describe(const Event& e) {
    // The virtual key is written in hex and the character in decimal, so Ctrl+Shift+C reads "down
    // 0x43 #3 shift ctrl". A character of 0 is left out, as the lines for the modifier keys show.
    std::ostringstream out;
    // std::hex stays in force on the stream until std::dec ends it; without that, Enter's
    // character would read #d instead of #13.
    out << (e.kind == EventKind::KeyDown ? "down"
            : e.kind == EventKind::KeyUp ? "up"
                                         : "other")
        << " 0x" << std::hex << int(e.vk) << std::dec;
    if (e.ch >= 0x20 && e.ch < 0x7F) out << " '" << char(e.ch) << "'";
    else if (e.ch) out << " #" << int(e.ch);
    if (e.modifiers & kShift) out << " shift";
    if (e.modifiers & kCtrl) out << " ctrl";
    if (e.modifiers & kAlt) out << " alt";
    return out.str();
}

// Pops until the queue is empty, so a comparison with the result also catches surplus events at
// the end.
std::vector<std::string> drain(EventQueue* queue) {
    std::vector<std::string> out;
    for (Event e; queue->pop(&e);) out.push_back(describe(e));
    return out;
}

// Takes a key name through the parser and the queue, as a script's key command names it. EXPECT is
// used because ASSERT cannot stand in a function that returns a value; a bad name is reported and
// the function runs on.
std::vector<std::string> key_events(const std::string& name) {
    KeyStroke stroke;
    EXPECT_TRUE(parse_key(name, &stroke)) << name;
    EventQueue queue;
    queue_keystroke(stroke, &queue);
    return drain(&queue);
}

// Goes through the script reader, so the text is converted to code page 1252 before keys are
// looked up: the UTF-8 bytes C3 A9 become the one byte E9 and give one key press, not two.
std::vector<std::string> typed(const std::string& script_text) {
    Command command;
    std::string error;
    EXPECT_TRUE(parse_command("type " + script_text, &command, &error)) << error;
    EventQueue queue;
    for (char c : command.text) {
        KeyStroke stroke;
        // A character without a key of its own still succeeds: byte 0xE9 gives virtual key 0 and
        // character 233.
        EXPECT_TRUE(stroke_for_char(static_cast<uint8_t>(c), &stroke));
        queue_keystroke(stroke, &queue);
    }
    return drain(&queue);
}

using Lines = std::vector<std::string>;

TEST(HeadlessKeys, ModifiersGoDownFirstAndUpLast) {
    EXPECT_EQ(key_events("Alt+S"),
              (Lines{"down 0x12 alt", "down 0x53 's' alt", "up 0x53 's' alt", "up 0x12"}));
    EXPECT_EQ(key_events("Shift+Tab"),
              (Lines{"down 0x10 shift", "down 0x9 #9 shift", "up 0x9 #9 shift", "up 0x10"}));
    // Shift goes down before Ctrl although the name gives Ctrl first, and they come up in reverse.
    // A modifier's own event shows the state after it: Ctrl's press lists ctrl, its release no
    // longer does. The character is 3 because C is the third letter.
    EXPECT_EQ(key_events("ctrl+shift+c"),
              (Lines{"down 0x10 shift", "down 0x11 shift ctrl", "down 0x43 #3 shift ctrl",
                     "up 0x43 #3 shift ctrl", "up 0x11 shift", "up 0x10"}));
    EXPECT_EQ(key_events("Enter"), (Lines{"down 0xd #13", "up 0xd #13"}));
}

TEST(HeadlessKeys, NamesGiveTheirCodesAndCharacters) {
    // A letter's virtual key is its capital whatever the name's case, while the character follows
    // Shift alone, so "Z" types 'z'. Ctrl turns a letter into its place in the alphabet, 26 for Z,
    // but leaves a digit without a character.
    const struct {
        const char* name;
        uint8_t vk;
        uint8_t ch;
    } cases[] = {
        {"a", 'A', 'a'},          {"Z", 'Z', 'z'},           {"Shift+a", 'A', 'A'},
        {"7", '7', '7'},          {"Shift+1", '1', '!'},     {"Ctrl+a", 'A', 1},
        {"Ctrl+Z", 'Z', 26},      {"Ctrl+5", '5', 0},        {"Escape", VK_ESCAPE, 0x1B},
        {"Space", VK_SPACE, ' '}, {"Backspace", VK_BACK, 8}, {"Delete", VK_DELETE, 0},
        {"Left", VK_LEFT, 0},     {"Right", VK_RIGHT, 0},    {"Up", VK_UP, 0},
        {"Down", VK_DOWN, 0},     {"Home", VK_HOME, 0},      {"End", VK_END, 0},
        {"PageUp", VK_PRIOR, 0},  {"PageDown", VK_NEXT, 0},  {"F1", VK_F1, 0},
        {"f12", VK_F12, 0},       {"Alt+F4", VK_F1 + 3, 0},  {"ENTER", VK_RETURN, '\r'},
    };
    for (const auto& c : cases) {
        KeyStroke stroke;
        ASSERT_TRUE(parse_key(c.name, &stroke)) << c.name;
        EXPECT_EQ(stroke.vk, c.vk) << c.name;
        EXPECT_EQ(stroke.ch, c.ch) << c.name;
    }
    // A name must match as a whole: a leading zero, a function key outside F1 to F12, a modifier
    // with no key after it and an unknown modifier are all refused.
    for (const char* bad : {"", "F0", "F01", "F13", "Ctrl", "Shift+", "aa", "Win+a", "Esc"}) {
        KeyStroke stroke;
        EXPECT_FALSE(parse_key(bad, &stroke)) << bad;
    }
}

TEST(HeadlessKeys, TypingUsesTheKeysOfAUsKeyboard) {
    EXPECT_EQ(typed("aB1!\xC3\xA9"),
              (Lines{"down 0x41 'a'", "up 0x41 'a'",  // a
                     "down 0x10 shift", "down 0x42 'B' shift", "up 0x42 'B' shift",
                     "up 0x10",                       // B
                     "down 0x31 '1'", "up 0x31 '1'",  // 1
                     "down 0x10 shift", "down 0x31 '!' shift", "up 0x31 '!' shift",
                     "up 0x10",                          // !
                     "down 0x0 #233", "up 0x0 #233"}));  // é
    // Both characters lie on key 0xBF and differ only by Shift, which is pressed for the second
    // alone.
    EXPECT_EQ(typed("/ ?"),
              (Lines{"down 0xbf '/'", "up 0xbf '/'", "down 0x20 ' '", "up 0x20 ' '",
                     "down 0x10 shift", "down 0xbf '?' shift", "up 0xbf '?' shift", "up 0x10"}));
}

TEST(HeadlessKeys, EveryPrintableAsciiCharacterHasAKeyThatTypesIt) {
    for (int c = 0x20; c < 0x7F; ++c) {
        KeyStroke stroke;
        ASSERT_TRUE(stroke_for_char(static_cast<uint8_t>(c), &stroke)) << c;
        // Virtual key 0 stands for a character without a key, which no printable ASCII character
        // may get.
        EXPECT_NE(stroke.vk, 0) << c;
        EXPECT_EQ(stroke.ch, c);
    }
    KeyStroke stroke;
    EXPECT_FALSE(stroke_for_char('\r', &stroke));
    EXPECT_FALSE(stroke_for_char(0x7F, &stroke));
}

TEST(HeadlessCp1252, MapsAnsiToUnicodeAndBack) {
    EXPECT_EQ(kernel::unicode_from_ansi('A'), 0x41u);
    EXPECT_EQ(kernel::unicode_from_ansi(0x80), 0x20ACu);
    EXPECT_EQ(kernel::unicode_from_ansi(0x9F), 0x0178u);
    EXPECT_EQ(kernel::unicode_from_ansi(0x81), 0x81u);  // undefined in 1252: its Latin-1 value
    EXPECT_EQ(kernel::unicode_from_ansi(0xE9), 0xE9u);
    // Each byte must come back as itself, so no two bytes can share a code point.
    for (int b = 0; b < 256; ++b) {
        uint8_t back = 0;
        const uint32_t code_point = kernel::unicode_from_ansi(static_cast<uint8_t>(b));
        ASSERT_TRUE(kernel::ansi_from_unicode(code_point, &back));
        EXPECT_EQ(back, b);
    }
    uint8_t ansi = 0;
    EXPECT_FALSE(kernel::ansi_from_unicode(0x4E2D, &ansi));
    // U+0100 lies just above the single-byte range; cutting it to eight bits would wrongly give
    // byte 0.
    EXPECT_FALSE(kernel::ansi_from_unicode(0x100, &ansi));
}

TEST(HeadlessCp1252, DecodesUtf8StrictlyAndFallsBackToAnsi) {
    std::string out;
    ASSERT_TRUE(kernel::ansi_from_utf8("\xC5\x93\xE2\x84\xA2", &out));  // œ ™
    EXPECT_EQ(out, "\x9C\x99");
    // An overlong form, a lone continuation byte and a cut sequence are not UTF-8.
    for (const char* raw : {"\xC0\xAF", "a\x80", "\xE2\x82"}) {
        // The call succeeds and hands the bytes through unchanged, the valid ones before the fault
        // included.
        ASSERT_TRUE(kernel::ansi_from_utf8(raw, &out));
        EXPECT_EQ(out, raw);
    }
    // This is valid UTF-8, so the fallback to ANSI does not apply, and the character has no code
    // in the code page.
    EXPECT_FALSE(kernel::ansi_from_utf8("\xF0\x9F\x98\x80", &out));  // an emoji
}

}  // namespace
}  // namespace tav::display::headless
