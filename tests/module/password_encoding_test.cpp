// What callers rely on from the password encoding: a fixed result, the length kept, no zero
// byte, letter case ignored from two characters on, and no byte that a profile value cannot hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "password/password.h"

namespace {

std::string encode(const std::string& text) {
    char buffer[64] = {};
    std::memcpy(buffer, text.data(), text.size());
    EncodePassword(buffer);
    return buffer;
}

// The bytes of a text as C escapes, for readable known answers.
std::string escaped(const std::string& s) {
    std::string out;
    char hex[8];
    for (unsigned char c : s) {
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    }
    return out;
}

bool all_outside_excluded(const std::string& s) {
    for (unsigned char c : s)
        if (IsExcludedPasswordByte(c)) return false;
    return true;
}

}  // namespace

TEST(PasswordEncoding, TableOfTexts) {
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode("a"), "a") << "one character stays as typed";
    EXPECT_EQ(encode("Z"), "Z");
    EXPECT_EQ(encode("secret"), encode("SECRET"));
    EXPECT_EQ(encode("SeCrEt"), encode("secret"));
    EXPECT_NE(encode("secret"), encode("secreu"));
    EXPECT_EQ(encode(std::string(25, 'q')), encode(std::string(20, 'q')))
        << "a longer text is the encoding of its first 20 characters";
    EXPECT_EQ(encode(std::string(25, 'q')).size(), 20u);
    EXPECT_EQ(encode("caf\xe9"), encode("CAF\xc9")) << "upper-casing covers the ANSI letters";
    EXPECT_NE(encode("ab"), "AB") << "two characters are mixed";
}

TEST(PasswordEncoding, ExcludedCharactersTypedByTheUserAreNotRemoved) {
    // A blank that every step would turn into an excluded byte survives; the text keeps its
    // length whatever the user typed.
    for (const char* text : {"a b", "[x]", "k=v", ";;", "  "}) {
        std::string e = encode(text);
        EXPECT_EQ(e.size(), std::strlen(text)) << text;
    }
}

TEST(PasswordEncoding, PropertiesHoldOverManyTexts) {
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 200000; ++round) {
        std::string text(static_cast<size_t>(length(rng)), 'x');
        for (char& c : text) c = static_cast<char>(byte(rng));
        const std::string cut = text.substr(0, 20);
        const std::string e = encode(text);
        ASSERT_EQ(e.size(), cut.size()) << "length kept, no zero byte";
        ASSERT_EQ(e, encode(text)) << "the same text gives the same result";
        if (all_outside_excluded(cut)) {
            ASSERT_TRUE(all_outside_excluded(e)) << "stays storable";
        }
        if (cut.size() >= 2) {
            std::string flipped = cut;
            for (char& c : flipped)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            ASSERT_EQ(encode(flipped), e) << "letter case makes no difference";
        }
    }
}

TEST(PasswordEncoding, StepIsAGuardedXor) {
    BYTE b = 'A';
    EncodeStep(0x01, &b);
    EXPECT_EQ(b, 'A' ^ 0x01);
    b = 'A';
    EncodeStep('A', &b);  // would give the zero byte
    EXPECT_EQ(b, 'A');
    b = 'A';
    EncodeStep(0x100 | ('A' ^ '['), &b);  // only the low 8 bits count; '[' is refused
    EXPECT_EQ(b, 'A');
}

// The stored form of a few passwords, byte for byte: every machine must store these, or the
// passwords stored elsewhere stop matching. "AB" traced by hand: forward pass 0xE6 0xA7, backward
// pass 0x41 0xA5, where the last step at position 1 (0xA5 ^ 0xA5 = 0) is refused.
TEST(PasswordEncoding, KnownAnswersPinTheStoredForm) {
    struct Case {
        const char* text;
        const char* stored;  // as C escapes
    };
    const Case cases[] = {
        {"ab", "\\x41\\xA5"},
        {"secret", "\\xB2\\x44\\xF1\\xF4\\x53\\xB4"},
        {"tavelo", "\\xA0\\x51\\xE7\\xEE\\x48\\xA7"},
        {"p4ss w0rd", "\\x5F\\xAA\\x6B\\xF1\\x33\\xDB\\x6C\\xE7\\x38"},
        {"[x]", "\\xFE\\xF8\\x5E"},
        // At the edges of the refused bytes: a step that would give 0x1F (a control character)
        // or 0x7F (DEL) is refused, one that gives 0x7E ("~") is taken.
        {"ex", "\\x5A\\xBA"},
        {"e8", "\\x3A\\xDA"},
        {"d8", "\\x9F\\x7E"},
        {"abcdefghijklmnopqrst",
         "\\xE4\\xE0\\x52\\xB6\\xB2\\x56\\xE4\\xB9\\xA1\\x56"
         "\\xF7\\xF3\\x56\\xA1\\xA9\\x4A\\xE3\\xF4\\x41\\xA2"},
    };
    for (const Case& c : cases) EXPECT_EQ(escaped(encode(c.text)), c.stored) << c.text;
}
