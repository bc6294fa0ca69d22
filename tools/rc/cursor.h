// A read position in a list of tokens, shared by the expression reader and the script parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "token.h"

namespace tav::rc {

class TokenCursor {
public:
    // `end` is where the list ends ("end of file" at the last line, or "end of line").
    TokenCursor(const std::vector<Token>& tokens, SourcePos end, std::string end_name)
        : tokens_(tokens) {
        end_.kind = TokenKind::End;
        end_.text = std::move(end_name);
        end_.pos = std::move(end);
    }

    bool at_end() const { return index_ >= tokens_.size(); }
    const Token& peek() const { return at_end() ? end_ : tokens_[index_]; }
    const Token& next() {
        const Token& token = peek();
        if (!at_end()) ++index_;
        return token;
    }
    // Consumes the punctuator `p` when it comes next.
    bool accept(std::string_view p) {
        if (!peek().is_punct(p)) return false;
        ++index_;
        return true;
    }
    bool accept_keyword(std::string_view word) {
        if (!peek().is_keyword(word)) return false;
        ++index_;
        return true;
    }

private:
    const std::vector<Token>& tokens_;
    size_t index_ = 0;
    Token end_;
};

}  // namespace tav::rc
