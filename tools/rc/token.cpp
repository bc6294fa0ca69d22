#include "token.h"

namespace tav::rc {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

bool Token::is_keyword(std::string_view word) const {
    return kind == TokenKind::Identifier && equals_ignoring_case(text, word);
}

std::string describe(const Token& token) {
    if (token.kind == TokenKind::String) return "\"" + token.text + "\"";
    // An End token's text already says what ended, so it is left unquoted.
    if (token.kind == TokenKind::Number || token.kind == TokenKind::End) return token.text;
    return "'" + token.text + "'";
}

}  // namespace tav::rc
