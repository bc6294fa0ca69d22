// EncodePassword on any text: the length of the text cut to 20 bytes is kept, no zero byte
// appears, the same text always gives the same result, texts of two characters or more that
// differ only in letter case give the same result, a one-character text stays as typed, bytes
// outside the excluded set stay outside it, nothing past the caller's text is touched, and one
// known answer holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "password/password.h"

namespace {

constexpr const char* kFuzzTarget = "password";

// Encodes `text` in a buffer of exactly its own size and the zero, so that the sanitizer sees
// any byte read or written past it.
std::string encode(const std::string& text) {
    const std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    EncodePassword(buffer.get());
    return buffer.get();
}

bool all_outside_excluded(const std::string& text) {
    for (const char c : text) {
        if (IsExcludedPasswordByte(static_cast<BYTE>(c))) return false;
    }
    return true;
}

// The platform's own case conversions, on a copy.
std::string converted(const std::string& text, LPSTR (*convert)(LPSTR)) {
    std::string copy = text;
    convert(copy.data());
    return copy;
}

}  // namespace

// The stored form is fixed for every machine: one known answer, checked before any input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    CHECK(encode("secret") == "\xB2\x44\xF1\xF4\x53\xB4");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A typed text ends at its first zero byte; up to 25 bytes cover the cut at 20.
    std::string text(reinterpret_cast<const char*>(data), size < 25 ? size : 25);
    text = text.substr(0, text.find('\0'));
    const std::string cut = text.substr(0, PASSWORD_MAX);

    const std::string encoded = encode(text);
    CHECK(encoded.size() == cut.size());  // no zero byte, the length kept
    CHECK(encoded == encode(text));
    CHECK(encoded == encode(cut));
    if (cut.size() <= 1) CHECK(encoded == cut);
    if (all_outside_excluded(cut)) CHECK(all_outside_excluded(encoded));
    if (cut.size() >= 2) {
        CHECK(encode(converted(cut, AnsiLower)) == encoded);
        CHECK(encode(converted(cut, AnsiUpper)) == encoded);
    }
    return 0;
}
