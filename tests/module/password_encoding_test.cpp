// What callers rely on from the password encoding: a fixed result, the length kept, no zero
// byte, letter case ignored from two characters on, and no byte that a profile value cannot hold.
#include <gtest/gtest.h>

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
