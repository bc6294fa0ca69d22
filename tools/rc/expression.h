// Integer expressions of resource statements and of #if lines: numbers, parentheses and the C
// operators, computed in 32 bits as a 16-bit Windows resource compiler does.
#pragma once

#include <cstdint>

#include "cursor.h"

namespace tav::rc {

enum class UnknownNames {
    Error,  // a resource statement: a name that no #define gave is an error naming it
    Zero,   // an #if line: such a name counts as 0, as in C
};

// Reads one expression from `cursor` and returns its value as a signed 32-bit number. It stops
// at the first token that cannot continue it (a comma, a string, the next statement).
int64_t evaluate(TokenCursor& cursor, UnknownNames unknown);

// Reads a style: terms joined by "|", each ORed into `initial`, where "NOT term" clears the
// term's bits instead, so that a statement's default style bits can be taken away.
int64_t evaluate_style(TokenCursor& cursor, int64_t initial);

}  // namespace tav::rc
