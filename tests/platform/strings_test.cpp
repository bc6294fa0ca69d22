// The string functions over code page 1252, wsprintf, and what the trace shows of them.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/trace.h"
#include "kernel/cp1252.h"
#include "winapi.h"

namespace {

// Every pair of small and capital letter in code page 1252.
bool is_case_pair(int lower, int upper) {
    // ASCII capitals sit 0x20 below their small letters, so 'a' (0x61) pairs with 'A' (0x41).
    if (lower >= 'a' && lower <= 'z') return upper == lower - 0x20;
    // The accented letters keep the same distance, as 0xE9 with 0xC9. 0xF7 is left out because it
    // is the division sign, and 0xD7 the multiplication sign.
    if (lower >= 0xE0 && lower <= 0xFE && lower != 0xF7) return upper == lower - 0x20;
    // These four pairs break the 0x20 rule: the first three lie 0x10 apart, the last 0x60.
    return (lower == 0x9A && upper == 0x8A) || (lower == 0x9C && upper == 0x8C) ||
           (lower == 0x9E && upper == 0x8E) || (lower == 0xFF && upper == 0x9F);
}

// Walks all 256 byte values. A byte that a mapping changes must land on its partner, and a byte
// that neither mapping changes must belong to no pair, so both wrong and missing conversions fail.
TEST(AnsiCase, MapsExactlyTheLetterPairsOfCodePage1252) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const int upper = tav::kernel::ansi_upper(static_cast<unsigned char>(c));
        const int lower = tav::kernel::ansi_lower(static_cast<unsigned char>(c));
        if (upper != c) {
            EXPECT_TRUE(is_case_pair(c, upper));
        }
        if (lower != c) {
            EXPECT_TRUE(is_case_pair(lower, c));
        }
        if (upper == c && lower == c) {
            // Searches both roles. If 0xE9 came back unchanged from both mappings, this loop would
            // fail at 0xC9; the next one does the same for a capital.
            for (int other = 0; other < 256; ++other) EXPECT_FALSE(is_case_pair(c, other));
            for (int other = 0; other < 256; ++other) EXPECT_FALSE(is_case_pair(other, c));
        }
    }
}

TEST(AnsiCase, ConvertsInPlaceAndReturnsItsArgument) {
    // An array, since the conversion writes into it. 0xDF and 0xF7 have no partner in this code
    // page and must survive both directions.
    char text[] = "abc \xE9t\xE9 \xDF \xF7 \xFF\x9A!";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "ABC \xC9T\xC9 \xDF \xF7 \x9F\x8A!");
    EXPECT_EQ(AnsiLower(text), text);
    // The round trip restores the text only because every letter in it started out small.
    EXPECT_STREQ(text, "abc \xE9t\xE9 \xDF \xF7 \xFF\x9A!");
    // With the high word zero, the argument is one character, and so is the result.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{0xE9}))),
              0xC9u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t{'Q'}))),
              uintptr_t{'q'});
}

// The maximum length counts the terminator: 5 leaves room for "pass" and its zero byte, 9 just
// fits all of "password", and 1 holds the terminator alone.
TEST(LStrings, CopyCutAndTerminate) {
    const struct {
        const char* source;
        int max_length;
        const char* expected;  // nullptr: the buffer is left untouched
    } cases[] = {
        {"password", 21, "password"},
        {"password", 5, "pass"},
        {"password", 9, "password"},
        {"password", 1, ""},
        {"password", 0, nullptr},
        {"password", -4, nullptr},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_length);
        char buffer[32];
        // The filler makes any byte written beyond the terminator visible.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(lstrcpyn(buffer, c.source, c.max_length), buffer);
        // For "pass" this is 5, so bytes 5 to 31 must still be '#'; for an untouched buffer it is
        // 0 and all 32 are checked.
        const std::size_t written = c.expected ? std::strlen(c.expected) + 1 : 0;
        if (c.expected) {
            EXPECT_STREQ(buffer, c.expected);
        }
        for (std::size_t i = written; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
    }
    char buffer[8];
    EXPECT_EQ(lstrcpy(buffer, "abc"), buffer);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(lstrlen(buffer), 3);
    EXPECT_EQ(lstrlen(""), 0);
    // A null source is accepted: its length is 0, and copying from it returns null instead of the
    // buffer.
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpy(buffer, nullptr), nullptr);
}

// Reduces a comparison result to -1, 0 or 1, so the tests don't depend on its size.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(LStrings, CompareWithAndWithoutCase) {
    // The two orders can disagree: "B" (0x42) sorts before "a" (0x61) byte by byte, but after it
    // once case is folded.
    const struct {
        const char* a;
        const char* b;
        int exact;   // sign of lstrcmp
        int folded;  // sign of lstrcmpi
    } cases[] = {
        {"abc", "abc", 0, 0},   {"abc", "ABC", 1, 0}, {"\xE9t\xE9", "\xC9T\xC9", 1, 0},  // é and É
        {"\xFF", "\x9F", 1, 0},  // ÿ and Ÿ
        {"a", "b", -1, -1},     {"B", "a", -1, 1},    {"", "a", -1, -1},
        {"ab", "a", 1, 1},      {"\xDF", "SS", 1, 1},  // sharp s has no capital
        {"\x80", "a", 1, 1},                           // bytes compare unsigned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.exact);
        // Swapping the arguments must flip the sign, and equal strings must stay equal.
        EXPECT_EQ(sign(lstrcmp(c.b, c.a)), -c.exact);
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.folded);
        EXPECT_EQ(sign(lstrcmpi(c.b, c.a)), -c.folded);
    }
}

template <class... Args>
std::string ws(const char* format, Args... args) {
    // Twice the 1024-byte output limit, so that output running somewhat past the limit still fits
    // and shows up as a wrong length.
    char buffer[2048];
    std::memset(buffer, '#', sizeof buffer);
    const int count = wsprintf(buffer, format, args...);
    // The returned count leaves out the terminator.
    EXPECT_EQ(count, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

TEST(WSPrintf, FormatsLikeSixteenBitWindows) {
    EXPECT_EQ(ws("%d", 100), "100");
    EXPECT_EQ(ws("%i|%d", -5, 0), "-5|0");
    EXPECT_EQ(ws("%d", -32768), "-32768");
    EXPECT_EQ(ws("%d", 40000), "-25536");  // an int is 16 bits wide
    EXPECT_EQ(ws("%u", -1), "65535");
    // Only the low 16 bits are printed without the l modifier, so 0x1abcd loses its leading 1.
    EXPECT_EQ(ws("%x %X", 0x1abcd, 255), "abcd FF");
    EXPECT_EQ(ws("%ld", LONG{-70000}), "-70000");
    EXPECT_EQ(ws("%ld", LONG{INT32_MIN}), "-2147483648");
    EXPECT_EQ(ws("%lu", static_cast<LONG>(4000000000u)), "4000000000");
    EXPECT_EQ(ws("%lx", static_cast<LONG>(0xDEADBEEFu)), "deadbeef");
    // The prefix follows the case of the conversion letter and is dropped for zero.
    EXPECT_EQ(ws("%#x %#X %#x", 255, 255, 0), "0xff 0XFF 0");
    // The sign counts towards the width, giving -0042 in five columns, and left alignment
    // overrides zero padding.
    EXPECT_EQ(ws("[%5d][%-5d][%05d][%-05d]", 42, 42, -42, 42), "[   42][42   ][-0042][42   ]");
    // Precision sets the minimum number of digits, and the width then pads with spaces. Zero with
    // precision 0 prints no digits at all.
    EXPECT_EQ(ws("[%.3d][%6.3d][%.0d]", 7, -7, 0), "[007][  -007][]");
    EXPECT_EQ(ws("[%s][%.2s][%5s][%-5s]", "abc", "abc", "ab", "ab"), "[abc][ab][   ab][ab   ]");
    EXPECT_EQ(ws("[%c][%3c][%-3c]", 'x', 'y', 'z'), "[x][  y][z  ]");
    EXPECT_EQ(ws("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(ws("100%% %q"), "100% q");  // an unknown conversion prints its character
    EXPECT_EQ(ws("cut %"), "cut ");
    EXPECT_EQ(ws("%s=%d", "Speed", 100), "Speed=100");
}

TEST(WSPrintf, OutputStopsAt1024Bytes) {
    const std::string long_text(1500, 'a');
    // 1023 characters and the terminator fill the 1024 bytes.
    EXPECT_EQ(ws("%s", long_text.c_str()), std::string(1023, 'a'));
    // The width has more digits than a 32-bit int can hold, yet the output must still be cut at
    // the same length. The next line asks the same of the precision.
    EXPECT_EQ(ws("%99999999999999d|", 1).size(), 1023u);
    EXPECT_EQ(ws("%.99999999999999d|", 1).size(), 1023u);
}

TEST(StringTrace, MasksTextsButNotFormats) {
    std::vector<std::string> lines;
    tav::trace::capture(&lines);
    char buffer[32];
    // Copies "secr", and the expected line shows four asterisks for the destination too, so the
    // trace must describe the buffer as it is after the call.
    lstrcpyn(buffer, "secret!", 5);
    lstrcpy(buffer, "hidden");
    lstrlen(buffer);
    lstrcmpi(buffer, "HIDDEN");
    AnsiUpper(buffer);
    wsprintf(buffer, "%s=%d", "Speed", 100);
    // Closed before the local vector, whose address the trace was given, goes out of scope.
    tav::trace::close();
    const std::vector<std::string> expected = {
        R"(lstrcpyn("****", "*******", 5) = "****")",
        R"(lstrcpy("******", "******") = "******")",
        R"(lstrlen("******") = 6)",
        R"(lstrcmpi("******", "******") = 0)",
        R"(AnsiUpper("******") = "******")",
        R"(wsprintf("Speed=100", "%s=%d", "Speed", 100) = 9)",
    };
    // Comparing whole vectors also checks the order of the lines and that each call leaves exactly
    // one.
    EXPECT_EQ(lines, expected);
}

}  // namespace
