/*
 * Evaluates integer expressions straight from a token cursor by precedence climbing, without
 * building a tree. A loop applies binary operators and recurses for the right operand; prefix
 * operators, parentheses, numbers and names are read one level below it. Results are brought back
 * to signed 32 bits at each step but carried in int64_t. Styles are read term by term with the
 * same reader. The cursor is shared with the caller and is left on the first token that does not
 * belong to the expression.
 */
#include "expression.h"

#include <string>
#include <string_view>

namespace tav::rc {

namespace {

// Results wrap around in 32 bits, so that ~0x0001L and 0x80000000L mean what they mean to a
// resource compiler, whatever the width of the arithmetic here.
int64_t wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Binding strength of a binary operator, higher binds tighter; -1 for anything else.
int precedence(const Token& token) {
    // The kind is checked first, so that a string whose text is "|" does not count as an operator.
    if (token.kind != TokenKind::Punct) return -1;
    struct Level {
        std::string_view op;
        int strength;
    };
    static constexpr Level kLevels[] = {
        {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
        {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
        {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10},
    };
    for (const Level& level : kLevels) {
        if (token.text == level.op) return level.strength;
    }
    return -1;
}
constexpr int kAboveOr = 4;  // the strength just above "|": where a style term ends

class Reader {
public:
    Reader(TokenCursor& cursor, UnknownNames unknown) : cursor_(cursor), unknown_(unknown) {}

    // Operators weaker than min_strength are left for the caller. The right operand is read one
    // level higher, so equal operators group to the left: 10 - 4 - 3 takes 4 as the first right
    // operand and gives 6, then 3.
    int64_t binary(int min_strength) {
        int64_t lhs = unary();
        for (;;) {
            const Token& op = cursor_.peek();
            int strength = precedence(op);
            // The end token has strength -1, below any minimum used here, so the loop stops there
            // too.
            if (strength < min_strength) return lhs;
            cursor_.next();
            int64_t rhs = binary(strength + 1);
            lhs = apply(op, lhs, rhs);
        }
    }

    int64_t unary() {
        const Token& token = cursor_.next();
        if (token.is_punct("-")) return wrap32(-unary());
        if (token.is_punct("+")) return unary();
        if (token.is_punct("~")) return wrap32(~unary());
        if (token.is_punct("!")) return unary() == 0 ? 1 : 0;
        if (token.is_punct("(")) {
            int64_t value = binary(0);
            const Token& close = cursor_.next();
            if (!close.is_punct(")"))
                throw RcError(close.pos, "expected ')', found " + describe(close));
            return value;
        }
        // The lexer gives values up to 0xFFFFFFFF; that one becomes -1 here.
        if (token.kind == TokenKind::Number) return wrap32(token.value);
        if (token.kind == TokenKind::Identifier) {
            if (unknown_ == UnknownNames::Zero) return 0;
            throw RcError(token.pos, "unknown identifier '" + token.text + "'");
        }
        if (token.kind == TokenKind::Other && !token.text.empty() && token.text[0] >= '0' &&
            token.text[0] <= '9') {
            throw RcError(token.pos, "invalid number '" + token.text + "'");
        }
        throw RcError(token.pos, "expected a number, found " + describe(token));
    }

private:
    static int64_t apply(const Token& op, int64_t lhs, int64_t rhs) {
        const std::string& o = op.text;
        if (o == "+") return wrap32(lhs + rhs);
        if (o == "-") return wrap32(lhs - rhs);
        if (o == "*") return wrap32(lhs * rhs);
        if (o == "/" || o == "%") {
            if (rhs == 0) throw RcError(op.pos, "division by zero");
            // In 64 bits -2147483648 / -1 does not overflow; the quotient 2147483648 wraps to
            // -2147483648.
            return wrap32(o == "/" ? lhs / rhs : lhs % rhs);
        }
        if (o == "<<" || o == ">>") {
            if (rhs < 0 || rhs > 31) throw RcError(op.pos, "shift count out of range");
            // Shifting the unsigned pattern fills with zeros from the left: -1 >> 28 is 15.
            uint32_t bits = static_cast<uint32_t>(lhs);
            return wrap32(o == "<<" ? int64_t{bits} << rhs : int64_t{bits >> rhs});
        }
        if (o == "&") return wrap32(lhs & rhs);
        if (o == "|") return wrap32(lhs | rhs);
        if (o == "^") return wrap32(lhs ^ rhs);
        if (o == "&&") return (lhs != 0 && rhs != 0) ? 1 : 0;
        if (o == "||") return (lhs != 0 || rhs != 0) ? 1 : 0;
        if (o == "==") return lhs == rhs ? 1 : 0;
        if (o == "!=") return lhs != rhs ? 1 : 0;
        if (o == "<") return lhs < rhs ? 1 : 0;
        if (o == ">") return lhs > rhs ? 1 : 0;
        if (o == "<=") return lhs <= rhs ? 1 : 0;
        // Only ">=" is left here. An operator added to the precedence table needs its own line
        // above, or it would be computed as ">=".
        return lhs >= rhs ? 1 : 0;
    }

    TokenCursor& cursor_;
    UnknownNames unknown_;
};

}  // namespace

int64_t evaluate(TokenCursor& cursor, UnknownNames unknown) {
    return Reader(cursor, unknown).binary(0);
}

int64_t evaluate_style(TokenCursor& cursor, int64_t initial) {
    Reader reader(cursor, UnknownNames::Error);
    int64_t style = initial;
    do {
        if (cursor.accept_keyword("NOT")) {
            // NOT takes a single operand, so a compound one needs parentheses. Terms apply from
            // left to right: 0x50010000 with "NOT 0x10000 | 2" becomes 0x50000000, then
            // 0x50000002.
            style = wrap32(style & ~reader.unary());
        } else {
            style = wrap32(style | reader.binary(kAboveOr));
        }
    } while (cursor.accept("|"));
    return style;
}

}  // namespace tav::rc
