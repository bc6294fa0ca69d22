# The mutants of one C++ source: a rough lexer and the simple mutations made on its tokens.
# Each mutant changes one token (or wraps one condition, or drops one call statement), so that
# a mutant is one fault a careless edit could make: a constant off by one, a comparison flipped
# or loosened, a condition negated, a logical operator swapped, a call left out.
import re
from dataclasses import dataclass

_PUNCTUATORS = sorted(
    """>>= <<= <=> ... -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= ::
    { } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < > #""".split(),
    key=len, reverse=True)
_NUMBER = re.compile(r"(0[xX][0-9a-fA-F']+|\d[\d']*)([uUlL]*)(?![\w.])")
_FLOAT = re.compile(r"\d[\d']*\.\d*|\.\d+|\d[\d']*[eE]")
_IDENT = re.compile(r"[A-Za-z_]\w*")


@dataclass
class Token:
    kind: str   # "id", "num", "str", "punct"
    text: str
    start: int  # offset in the file
    line: int


def tokenize(text):
    """Yields the tokens of a C++ source, skipping comments and whole preprocessor lines other
    than #define (whose values are code too)."""
    i, line, n = 0, 1, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        if c == "#" and at_line_start:
            directive = re.match(r"#\s*(\w+)", text[i:])
            end = i
            while True:  # the directive with its continuation lines
                end = text.find("\n", end)
                if end < 0:
                    end = n
                    break
                if text[end - 1] != "\\":
                    break
                end += 1
            if directive and directive.group(1) == "define":
                # Only the value: the name and the parameters of a macro are left alone.
                head = re.match(r"#\s*define\s+\w+(\([^)]*\))?", text[i:end])
                body_start = i + head.end()
                yield from _offset(tokenize(text[body_start:end]), body_start, line)
            line += text.count("\n", i, end)
            i = end
            continue
        at_line_start = False
        raw = re.match(r'(u8|u|U|L)?R"([^(]*)\(', text[i:i + 40])
        if raw:
            end = text.find(")" + raw.group(2) + '"', i) + len(raw.group(2)) + 2
            yield Token("str", text[i:end], i, line)
            line += text.count("\n", i, end)
            i = end
            continue
        if c in "\"'" or (c in "uUL" and i + 1 < n and text[i + 1] in "\"'"):
            j = i + (1 if c in "\"'" else 2)
            quote = text[j - 1]
            while j < n and text[j] != quote:
                j += 2 if text[j] == "\\" else 1
            yield Token("str", text[i:j + 1], i, line)
            i = j + 1
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            f = _FLOAT.match(text, i)
            m = _NUMBER.match(text, i)
            if f or not m:  # a floating literal: skipped whole, never mutated
                m = re.compile(r"[\w.']+").match(text, i)
                yield Token("float", m.group(0), i, line)
            else:
                yield Token("num", m.group(0), i, line)
            i = m.end()
            continue
        m = _IDENT.match(text, i)
        if m:
            yield Token("id", m.group(0), i, line)
            i = m.end()
            continue
        for p in _PUNCTUATORS:
            if text.startswith(p, i):
                yield Token("punct", p, i, line)
                i += len(p)
                break
        else:
            yield Token("punct", c, i, line)
            i += 1


def _offset(tokens, start, line):
    for t in tokens:
        yield Token(t.kind, t.text, t.start + start, t.line + line - 1)


@dataclass
class Mutant:
    path: str      # relative to the source root
    line: int
    start: int     # offsets of the replaced text
    end: int
    before: str
    after: str
    kind: str

    def describe(self):
        before = " ".join(self.before.split())
        after = " ".join(self.after.split())
        if len(before) > 60:
            before = before[:57] + "..."
        if len(after) > 60:
            after = after[:57] + "..."
        return f"{self.kind}: {before}  =>  {after}"

    def key(self):
        return f"{self.path}:{self.line}:{self.start}:{self.kind}:{self.after}"


_CAST_LIKE = {"static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "template",
              "bit_cast"}
_TEMPLATE_INSIDE = {"id", "num"}
_TEMPLATE_PUNCT = {"::", ",", "*", "&", "<", ">", ">>", "(", ")"}


def _is_template_open(tokens, k):
    """True when the '<' at k opens a template argument list, not a comparison: it follows a
    name and is closed by '>' with only names, numbers and type punctuation between."""
    if k == 0 or tokens[k - 1].kind != "id":
        return False
    if tokens[k - 1].text in _CAST_LIKE:
        return True
    depth = 0
    for t in tokens[k:k + 30]:
        if t.kind == "punct":
            if t.text == "<":
                depth += 1
            elif t.text == ">":
                depth -= 1
            elif t.text == ">>":
                depth -= 2
            elif t.text not in _TEMPLATE_PUNCT - {"(", ")"}:
                return False
            if depth <= 0:
                return True
        elif t.kind not in _TEMPLATE_INSIDE:
            return False
    return False


def _template_closers(tokens):
    closers = set()
    for k, t in enumerate(tokens):
        if t.text == "<" and _is_template_open(tokens, k):
            depth = 0
            for j in range(k, min(len(tokens), k + 30)):
                if tokens[j].text == "<":
                    depth += 1
                elif tokens[j].text in (">", ">>"):
                    depth -= 1 if tokens[j].text == ">" else 2
                    if depth <= 0:
                        closers.add(j)
                        break
            closers.add(k)
    return closers


def _number_value(text):
    body = text.rstrip("uUlL").replace("'", "")
    return int(body, 16) if body[:2] in ("0x", "0X") else int(body, 8 if body != "0" and
                                                               body.startswith("0") else 10)


def _number_text(value, like, suffix):
    if value < 0:
        return f"({value})"
    if like[:2] in ("0x", "0X"):
        return f"0x{value:X}{suffix}"
    return f"{value}{suffix}"


_BOUNDARY = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
_NEGATION = {"<": ">=", "<=": ">", ">": "<=", ">=": "<", "==": "!=", "!=": "=="}
_LOGICAL = {"&&": "||", "||": "&&"}
_BOOLEANS = {"true": "false", "false": "true", "TRUE": "FALSE", "FALSE": "TRUE"}
# Statements that look like calls but are not: nothing to drop.
_NOT_CALLS = {"if", "while", "for", "switch", "return", "sizeof", "case", "do", "else",
              "static_assert", "decltype", "alignof", "catch", "throw", "delete", "new",
              "default", "goto"}


def mutants(path, text):
    tokens = list(tokenize(text))
    closers = _template_closers(tokens)
    found = []

    def add(k, after, kind, end=None, start=None):
        t = tokens[k]
        s = t.start if start is None else start
        e = t.start + len(t.text) if end is None else end
        found.append(Mutant(path, t.line, s, e, text[s:e], after, kind))

    for k, t in enumerate(tokens):
        prev = tokens[k - 1] if k else None
        if t.kind == "num":
            # Not the size of an array declaration nor a bit-field width: a different size
            # there changes no behaviour unless something overflows, which the other mutants
            # find better. The element in an index expression is mutated.
            if prev and prev.text == "[" and k >= 2 and tokens[k - 2].kind == "id" and \
                    k + 1 < len(tokens) and tokens[k + 1].text == "]" and \
                    k >= 3 and tokens[k - 3].kind == "id" and \
                    tokens[k - 3].text not in _NOT_CALLS | {"return"}:
                continue
            value = _number_value(t.text)
            suffix = t.text[len(t.text.rstrip("uUlL")):]
            if suffix and value == 0:
                continue
            add(k, _number_text(value + 1, t.text, suffix), "constant+1")
            if value > 0 or not suffix:
                add(k, _number_text(value - 1, t.text, suffix), "constant-1")
        elif t.kind == "id" and t.text in _BOOLEANS:
            add(k, _BOOLEANS[t.text], "constant")
        elif t.kind == "punct" and t.text in _NEGATION:
            if k in closers or (t.text in "<>" and prev and prev.text == "operator"):
                continue
            if t.text in _BOUNDARY:
                add(k, _BOUNDARY[t.text], "comparison loosened"
                    if len(_BOUNDARY[t.text]) > len(t.text) else "comparison tightened")
            add(k, _NEGATION[t.text], "comparison flipped")
        elif t.kind == "punct" and t.text in _LOGICAL:
            add(k, _LOGICAL[t.text], "logical operator")
        elif t.kind == "id" and t.text in ("if", "while") and k + 1 < len(tokens) and \
                tokens[k + 1].text == "(":
            if prev and prev.text == "constexpr":
                continue
            close = _matching(tokens, k + 1)
            if close is None:
                continue
            s, e = tokens[k + 1].start, tokens[close].start + 1
            found.append(Mutant(path, t.line, s, e, text[s:e],
                                "(!" + text[s:e] + ")", "condition negated"))
        if t.kind == "id" and t.text not in _NOT_CALLS and _starts_statement(tokens, k):
            end = _call_statement_end(tokens, k)
            if end is not None:
                s, e = t.start, tokens[end].start + 1
                found.append(Mutant(path, t.line, s, e, text[s:e], "(void)0;", "call dropped"))
    return found


def _matching(tokens, k):
    depth = 0
    for j in range(k, len(tokens)):
        if tokens[j].text in ("(", "[", "{"):
            depth += 1
        elif tokens[j].text in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return j
    return None


def _starts_statement(tokens, k):
    if k == 0:
        return False
    prev = tokens[k - 1]
    if prev.text in (";", "{", "}") or prev.text == "else":
        return True
    if prev.text == ")":  # the body of an if, while or for without braces
        depth = 0
        for j in range(k - 1, -1, -1):
            if tokens[j].text == ")":
                depth += 1
            elif tokens[j].text == "(":
                depth -= 1
                if depth == 0:
                    return j > 0 and tokens[j - 1].text in ("if", "while", "for")
    if prev.text == ":" and k >= 2 and (tokens[k - 2].text == "default" or
                                         _after_case(tokens, k - 1)):
        return True
    return False


def _after_case(tokens, colon):
    for j in range(colon - 1, max(-1, colon - 8), -1):
        if tokens[j].text in (";", "{", "}"):
            return False
        if tokens[j].text == "case":
            return True
    return False


def _call_statement_end(tokens, k):
    """The index of the ';' ending a statement that is a single call, `f(...)`, `a::f(...)` or
    `a.f(...)` / `a->f(...)`, whose value (if any) is thrown away; None for anything else."""
    j = k
    while j + 2 < len(tokens) and tokens[j + 1].text in ("::", ".", "->") and \
            tokens[j + 2].kind == "id":
        j += 2
    if j + 1 >= len(tokens) or tokens[j + 1].text != "(":
        return None
    close = _matching(tokens, j + 1)
    if close is None or close + 1 >= len(tokens) or tokens[close + 1].text != ";":
        return None
    return close + 1
