/*
 * Turns source text into logical lines, and a logical line into tokens. The first pass is a state
 * machine over the bytes that joins lines, removes comments and records where each joined line
 * began. The second pass walks the joined text and picks a reader by the first character of a
 * token; each reader takes the offset of that character and returns the offset after the token.
 * The recorded breaks turn offsets back into physical line numbers for error messages. Malformed
 * numbers and unknown characters become TokenKind::Other, which leaves the decision to whoever
 * uses the token.
 */
#include "lexer.h"

#include <algorithm>
#include <cstdint>

namespace tav::rc {

namespace {

// Line breaks are not listed, because split_lines leaves none in a logical line.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the line break at `at` (1 or 2 for CR LF), or 0 when there is none.
size_t newline_length(std::string_view s, size_t at) {
    if (at >= s.size()) return 0;
    if (s[at] == '\n') return 1;
    if (s[at] == '\r') return (at + 1 < s.size() && s[at + 1] == '\n') ? 2 : 1;
    return 0;
}

enum class Scan { Code, String, Char, LineComment, BlockComment };

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes the escape at s[at] (a backslash) into `out`; returns the offset after it. The
// escapes are those of resource scripts: \n \r \t \a \\ \" \', octal \ddd and hex \xhh. Any
// other backslash stands for itself, as resource compilers keep it.
size_t decode_escape(const std::string& s, size_t at, std::string& out, const SourcePos& pos) {
    // A backslash that ends the text is kept; the caller then finds that the closing quote is
    // missing.
    if (at + 1 >= s.size()) {
        out += '\\';
        return at + 1;
    }
    char e = s[at + 1];
    switch (e) {
        case 'n': out += '\n'; return at + 2;
        case 'r': out += '\r'; return at + 2;
        case 't': out += '\t'; return at + 2;
        case 'a': out += '\a'; return at + 2;
        case '\\':
        case '"':
        case '\'': out += e; return at + 2;
        default: break;
    }
    size_t i = at + 1;
    int value = 0;
    if (e >= '0' && e <= '7') {
        // At most three octal digits are read: \101 is 65, the letter A, while \400 is 256 and
        // does not fit in a byte.
        for (int digits = 0; digits < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++digits) {
            value = value * 8 + (s[i++] - '0');
        }
        if (value > 0xFF) throw RcError(pos, "octal escape out of range in string");
    } else if ((e == 'x' || e == 'X') && at + 2 < s.size() && hex_value(s[at + 2]) >= 0) {
        // At most two hex digits are read, so \x414 gives the letter A followed by the character
        // 4. An x without a hex digit after it is no escape and takes the branch below.
        i = at + 2;
        for (int digits = 0; digits < 2 && i < s.size() && hex_value(s[i]) >= 0; ++digits) {
            value = value * 16 + hex_value(s[i++]);
        }
    } else {
        // Only the backslash is consumed; the caller reads the next character as an ordinary one,
        // so \d stays as these two characters.
        out += '\\';
        return at + 1;
    }
    out += static_cast<char>(value);
    return i;
}

// Reads the string that opens at s[at]; a doubled quote stands for one quote.
size_t read_string(const std::string& s, size_t at, Token& token) {
    token.kind = TokenKind::String;
    size_t i = at + 1;
    for (;;) {
        if (i >= s.size()) throw RcError(token.pos, "unterminated string");
        char c = s[i];
        if (c == '"') {
            // This test must come before the closing quote is accepted: "a""b" is one string with
            // the text a"b.
            if (i + 1 < s.size() && s[i + 1] == '"') {
                token.text += '"';
                i += 2;
                continue;
            }
            return i + 1;
        }
        if (c == '\\') {
            i = decode_escape(s, i, token.text, token.pos);
            // decode_escape appends one byte whenever it returns, so back() has a byte to look at,
            // and it is the byte just decoded.
            if (token.text.back() == '\0') {
                throw RcError(token.pos, "a string may not contain a NUL byte");
            }
            continue;
        }
        token.text += c;
        ++i;
    }
}

// A number as C writes it: 0x hex, 0 octal or decimal, with any u/U/l/L suffixes. Values
// beyond 32 bits and malformed spellings become Other, for the parser to report if used.
void classify_number(Token& token) {
    std::string body = token.text;
    // None of the suffix letters is a hex digit, so stripping them cannot eat into the value:
    // 0x1FL leaves 0x1F.
    while (!body.empty() && std::string_view("uUlL").find(body.back()) != std::string_view::npos) {
        body.pop_back();
    }
    int base = 10;
    size_t start = 0;
    // A lone 0 has size 1 and stays decimal, which gives the same value.
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (body.size() > 1 && body[0] == '0') {
        base = 8;
        start = 1;
    }
    // The token counts as Other until the whole spelling has passed, so each early return below
    // leaves it so, with its text intact for the message.
    token.kind = TokenKind::Other;
    if (start >= body.size() && base == 16) return;
    uint64_t value = 0;
    for (size_t i = start; i < body.size(); ++i) {
        int digit = hex_value(body[i]);
        // This catches 08 (digit 8 in base 8), 12ab (digit 10 in base 10) and the dot in 1.5.
        if (digit < 0 || digit >= base) return;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checking after each digit keeps the value within 32 bits before the next multiplication,
        // so 64 bits cannot overflow however long the number is.
        if (value > 0xFFFFFFFFu) return;
    }
    token.kind = TokenKind::Number;
    token.value = static_cast<int64_t>(value);
}

// A character constant such as 'a' or '\n' in a header's macro: its byte value.
size_t read_char_constant(const std::string& s, size_t at, Token& token) {
    std::string bytes;
    size_t i = at + 1;
    while (i < s.size() && s[i] != '\'') {
        if (s[i] == '\\') {
            i = decode_escape(s, i, bytes, token.pos);
        } else {
            bytes += s[i++];
        }
    }
    token.text = s.substr(at, std::min(i + 1, s.size()) - at);
    // An empty, unclosed or longer constant such as 'ab' is not an error here, since a macro that
    // nobody uses may contain it. The minimum keeps the offset within the text when the closing
    // quote is missing.
    if (i >= s.size() || bytes.size() != 1) {
        token.kind = TokenKind::Other;
        return std::min(i + 1, s.size());
    }
    token.kind = TokenKind::Number;
    // Going through unsigned char makes '\xFF' 255 and not -1.
    token.value = static_cast<unsigned char>(bytes[0]);
    return i + 1;
}

size_t read_punct(const std::string& s, size_t at, Token& token) {
    static constexpr std::string_view kPairs[] = {"<<", ">>", "&&", "||", "==", "!=", "<=", ">="};
    // Pairs are tried before single characters, or "<<" would come out as two "<" tokens.
    for (std::string_view pair : kPairs) {
        if (s.compare(at, pair.size(), pair) == 0) {
            token.kind = TokenKind::Punct;
            token.text = pair;
            return at + pair.size();
        }
    }
    token.text = s.substr(at, 1);
    constexpr std::string_view kSingles = "|&^+-*/%~!(),{}<>#=?:";
    token.kind =
        kSingles.find(s[at]) != std::string_view::npos ? TokenKind::Punct : TokenKind::Other;
    return at + 1;
}

}  // namespace

bool is_identifier_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_identifier_char(char c) { return is_identifier_start(c) || is_digit(c); }

size_t skip_blanks(const std::string& text, size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

std::string identifier_at(const std::string& text, size_t at) {
    if (at >= text.size() || !is_identifier_start(text[at])) return {};
    size_t end = at;
    while (end < text.size() && is_identifier_char(text[end])) ++end;
    return text.substr(at, end - at);
}

int LogicalLine::line_at(size_t offset) const {
    auto later = std::upper_bound(breaks.begin(), breaks.end(), offset);
    return first_line + static_cast<int>(later - breaks.begin());
}

std::vector<LogicalLine> split_lines(std::string_view source, const std::string& file) {
    if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
    std::vector<LogicalLine> lines;
    LogicalLine current;
    int physical = 1;
    int comment_line = 0;
    Scan scan = Scan::Code;
    size_t i = 0;
    while (i < source.size()) {
        char c = source[i];
        char next = i + 1 < source.size() ? source[i + 1] : '\0';
        // Tested before the scan state is looked at, so a backslash at the end of a line also
        // continues strings and both kinds of comment.
        if (c == '\\' && newline_length(source, i + 1) > 0) {
            i += 1 + newline_length(source, i + 1);
            ++physical;
            current.breaks.push_back(current.text.size());
            continue;
        }
        if (size_t nl = newline_length(source, i)) {
            i += nl;
            ++physical;
            // Inside a block comment the line break is only recorded; the logical line goes on
            // after the comment.
            if (scan == Scan::BlockComment) {
                current.breaks.push_back(current.text.size());
                continue;
            }
            // An open string ends with its line; the tokenizer reports it.
            scan = Scan::Code;
            lines.push_back(std::move(current));
            current = LogicalLine{};
            current.first_line = physical;
            continue;
        }
        switch (scan) {
            case Scan::Code:
                if (c == '/' && next == '/') {
                    scan = Scan::LineComment;
                    i += 2;
                    continue;
                }
                if (c == '/' && next == '*') {
                    scan = Scan::BlockComment;
                    comment_line = physical;
                    current.text += ' ';
                    i += 2;
                    continue;
                }
                if (c == '"') scan = Scan::String;
                if (c == '\'') scan = Scan::Char;
                current.text += c;
                ++i;
                break;
            case Scan::String:
            case Scan::Char:
                current.text += c;
                ++i;
                // The character after a backslash is copied along with it, so that \" does not end
                // the string. A doubled quote ends the string and opens it again at once, which
                // copies the same text.
                if (c == '\\' && i < source.size() && newline_length(source, i) == 0) {
                    current.text += source[i++];
                } else if (c == (scan == Scan::String ? '"' : '\'')) {
                    scan = Scan::Code;
                }
                break;
            case Scan::LineComment: ++i; break;
            case Scan::BlockComment:
                if (c == '*' && next == '/') {
                    scan = Scan::Code;
                    i += 2;
                } else {
                    ++i;
                }
                break;
        }
    }
    // The error points at the line where the comment opened, since the end of the file would not
    // help to find it.
    if (scan == Scan::BlockComment) throw RcError({file, comment_line}, "unterminated comment");
    // Keeps a last line that has no line break; after a final line break there is nothing to add.
    if (!current.text.empty() || !current.breaks.empty()) lines.push_back(std::move(current));
    return lines;
}

std::vector<Token> tokenize(const LogicalLine& line, size_t from, const std::string& file) {
    const std::string& s = line.text;
    std::vector<Token> tokens;
    size_t i = from;
    while (i < s.size()) {
        if (is_space(s[i])) {
            ++i;
            continue;
        }
        Token token;
        token.pos = {file, line.line_at(i)};
        size_t start = i;
        // Must be tested before identifiers, or L would become a name followed by an ordinary
        // string.
        if (s[i] == 'L' && i + 1 < s.size() && s[i + 1] == '"') {
            // Wide strings have no place in a 16-bit template; keep the spelling for the error.
            i = read_string(s, i + 1, token);
            token.kind = TokenKind::Other;
            token.text = s.substr(start, i - start);
        } else if (is_identifier_start(s[i])) {
            while (i < s.size() && is_identifier_char(s[i])) ++i;
            token.kind = TokenKind::Identifier;
            token.text = s.substr(start, i - start);
        } else if (is_digit(s[i])) {
            while (i < s.size() && (is_identifier_char(s[i]) || s[i] == '.')) ++i;
            token.text = s.substr(start, i - start);
            // The spelling was gathered with letters and dots included, so 12ab is reported as one
            // bad number and not read as 12 and a name.
            classify_number(token);
        } else if (s[i] == '"') {
            i = read_string(s, i, token);
        } else if (s[i] == '\'') {
            i = read_char_constant(s, i, token);
        } else {
            i = read_punct(s, i, token);
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

}  // namespace tav::rc
