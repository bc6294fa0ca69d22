// The tokens of a resource script and of the headers it includes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace tav::rc {

enum class TokenKind {
    Identifier,  // text: the spelling
    Number,      // value: the literal's value; text: its spelling
    String,      // text: the decoded bytes, in code page 1252 as they stand in the file
    Punct,       // text: an operator or separator such as "|", "<<", ",", "{"
    Other,       // text: a character or spelling that no resource statement uses
    End,         // past the last token of a file or line; text says which
};

struct Token {
    TokenKind kind = TokenKind::Other;
    std::string text;
    int64_t value = 0;
    SourcePos pos;

    bool is_punct(std::string_view p) const { return kind == TokenKind::Punct && text == p; }
    // Keywords of the resource language are matched without regard to case.
    bool is_keyword(std::string_view word) const;
};

bool equals_ignoring_case(std::string_view a, std::string_view b);

// How a token is named in a message: 'NAME', '|', "text", or the number as written.
std::string describe(const Token& token);

}  // namespace tav::rc
