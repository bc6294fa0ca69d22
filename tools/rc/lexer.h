// Reading a script or header: joining continued lines, dropping comments, and splitting a line
// into tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "token.h"

namespace tav::rc {

// One line as the preprocessor sees it: backslash-continued lines joined, each comment replaced
// by one blank. A block comment that spans lines keeps them in one logical line, as in C.
struct LogicalLine {
    std::string text;
    int first_line = 1;
    std::vector<size_t> breaks;  // offsets in `text` at which a further physical line begins

    int line_at(size_t offset) const;
};

bool is_identifier_start(char c);
bool is_identifier_char(char c);
// The offset of the first character at or after `at` that is not a blank.
size_t skip_blanks(const std::string& text, size_t at);
// The identifier that starts at `at`, or empty text when none starts there.
std::string identifier_at(const std::string& text, size_t at);

// Throws RcError for a block comment that is still open at the end of the file.
std::vector<LogicalLine> split_lines(std::string_view source, const std::string& file);

// The tokens of `line` from offset `from` on. Throws RcError for an unterminated string or a
// string with a NUL byte; characters that no statement uses become TokenKind::Other, so that
// headers with C declarations in their macros still read.
std::vector<Token> tokenize(const LogicalLine& line, size_t from, const std::string& file);

}  // namespace tav::rc
