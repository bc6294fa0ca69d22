/*
 * Reads a script and the files it includes into one flat list of tokens, applying conditionals and
 * replacing object-like macros on the way. read_file walks a file line by line: a line that starts
 * with '#' goes to directive, which may call read_file again for an include, and other active
 * lines are expanded into output_ if the file is a script. A header thus contributes its macros
 * but no tokens. The macro table and the conditional stack are shared by all files of a run, with
 * file_floor_ marking where the current file's conditionals begin.
 */
#include "preprocessor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cursor.h"
#include "expression.h"

namespace tav::rc {

namespace {

// The script itself is depth 0, so a file at depth 32 is still read and one at 33 is refused. This
// is what ends a file that includes itself.
constexpr int kMaxIncludeDepth = 32;

// Checks for a regular file first, since opening a directory as a stream succeeds on some
// platforms. An empty file counts as read.
bool read_whole_file(const std::string& path, std::string& contents) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Decides whether a quoted include adds statements or only macros: "menu.RC2" is read as a script,
// "ids.h" as a header.
bool is_script_name(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    return equals_ignoring_case(ext, ".rc") || equals_ignoring_case(ext, ".rc2") ||
           equals_ignoring_case(ext, ".dlg");
}

// These directives are followed even in skipped text, so that a nested #endif closes the right
// #if.
bool is_conditional(const std::string& name) {
    return name == "if" || name == "ifdef" || name == "ifndef" || name == "elif" ||
           name == "else" || name == "endif";
}

}  // namespace

// The path may be empty; that is an error only once a script includes <windows.h>.
Preprocessor::Preprocessor(std::string windows_header)
    : windows_header_(std::move(windows_header)) {}

PreprocessedScript Preprocessor::run(const std::string& path) {
    macros_.clear();
    conditionals_.clear();
    output_.clear();
    // Headers shared with C code hide their declarations from resource compilers by this name.
    Token one;
    one.kind = TokenKind::Number;
    one.text = "1";
    one.value = 1;
    macros_["RC_INVOKED"].body.push_back(one);

    PreprocessedScript result;
    // The main file counts as a script whatever its extension, and the empty position says that no
    // #include led to it. This call fills output_, so it must come before the move below.
    result.end = {path, read_file(path, true, SourcePos{}, 0)};
    result.tokens = std::move(output_);
    return result;
}

// Returns the last line that holds text other than blanks and comments, which run uses as the
// position of the end of the script.
int Preprocessor::read_file(const std::string& path, bool is_script, const SourcePos& included_from,
                            int depth) {
    const SourcePos& culprit = included_from.file.empty() ? SourcePos{path, 0} : included_from;
    if (depth > kMaxIncludeDepth) throw RcError(culprit, "#include nested too deeply");
    std::string source;
    if (!read_whole_file(path, source)) throw RcError(culprit, "cannot open '" + path + "'");

    size_t saved_floor = file_floor_;
    // Keeps #else and #endif from reaching the includer's conditionals. If two are open at the
    // #include, the floor is 2, and an #endif here needs a stack of at least three.
    file_floor_ = conditionals_.size();
    const FileContext file{path, is_script, depth};
    int last_line = 1;
    for (const LogicalLine& line : split_lines(source, path)) {
        size_t start = skip_blanks(line.text, 0);
        if (start < line.text.size()) last_line = line.line_at(line.text.size());
        // Directives are handled in skipped regions as well, to keep count of nesting. Other
        // skipped lines are not even tokenized, so an unterminated string there does no harm.
        if (start < line.text.size() && line.text[start] == '#') {
            directive(line, start + 1, file);
        } else if (is_script && active()) {
            expand(tokenize(line, 0, path), nullptr, output_);
        }
    }
    if (conditionals_.size() > file_floor_) {
        throw RcError(conditionals_.back().pos, "#if without #endif");
    }
    file_floor_ = saved_floor;
    return last_line;
}

void Preprocessor::directive(const LogicalLine& line, size_t at, const FileContext& file) {
    size_t start = skip_blanks(line.text, at);
    std::string name = identifier_at(line.text, start);
    size_t rest = start + name.size();
    SourcePos pos{file.path, line.line_at(start)};
    // Has to come before the active() test, or an #else or #endif could never end a skipped
    // region.
    if (is_conditional(name)) {
        conditional(name, line, rest, file);
        return;
    }
    if (!active()) return;
    if (name == "include") {
        include(line, rest, file);
    } else if (name == "define") {
        define(line, rest, file);
    } else if (name == "undef") {
        std::string target = identifier_at(line.text, skip_blanks(line.text, rest));
        if (target.empty()) throw RcError(pos, "#undef needs a name");
        // Erasing a name that is not defined does nothing, as in C.
        macros_.erase(target);
    } else if (name == "error") {
        throw RcError(pos, "#error" + line.text.substr(rest));
    } else if (name == "pragma" || !file.is_script) {
        // Pragmas, and whatever else a header holds for C compilers, mean nothing here.
    } else if (name.empty() && skip_blanks(line.text, rest) >= line.text.size()) {
        // A lone "#" is the null directive.
    } else {
        throw RcError(pos, "unsupported directive '#" + name + "'");
    }
}

// A frame becomes active only if the region around it was active, and `taken` says that no further
// branch may be chosen. For #if 0, #elif 1, #elif 1 the first #elif sets both flags, and the
// second finds `taken` set and turns inactive.
void Preprocessor::conditional(const std::string& name, const LogicalLine& line, size_t at,
                               const FileContext& file) {
    SourcePos pos{file.path, line.line_at(at)};
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        Conditional frame;
        frame.parent_active = active();
        frame.pos = pos;
        frame.taken = true;  // inside a skipped region no branch may become active
        if (frame.parent_active) {
            if (name == "if") {
                frame.active = condition_holds(line, at, file);
            } else {
                std::string target = identifier_at(line.text, skip_blanks(line.text, at));
                if (target.empty()) throw RcError(pos, "#" + name + " needs a name");
                // Compares two truths: for a defined name #ifdef gives true == true, and #ifndef
                // gives true == false.
                frame.active = (macros_.count(target) != 0) == (name == "ifdef");
            }
            frame.taken = frame.active;
        } else {
            frame.active = false;
        }
        conditionals_.push_back(frame);
        return;
    }
    if (conditionals_.size() <= file_floor_) throw RcError(pos, "#" + name + " without #if");
    Conditional& frame = conditionals_.back();
    if (name == "endif") {
        // Leaves `frame` dangling, so nothing may use it after this.
        conditionals_.pop_back();
        return;
    }
    if (frame.seen_else) throw RcError(pos, "#" + name + " after #else");
    if (name == "else") {
        frame.seen_else = true;
        frame.active = frame.parent_active && !frame.taken;
        frame.taken = true;
        return;
    }
    // The condition is not evaluated once a branch was taken or in a skipped region, so a fault in
    // it goes unreported there.
    frame.active = !frame.taken && condition_holds(line, at, file);
    frame.taken = frame.taken || frame.active;
}

// Replaces each `defined` by 1 or 0 before macros are expanded. In the other order, with A defined
// as 0, `defined(A)` would become `defined(0)` and fail.
bool Preprocessor::condition_holds(const LogicalLine& line, size_t at, const FileContext& file) {
    std::vector<Token> raw = tokenize(line, at, file.path);
    std::vector<Token> resolved;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].kind != TokenKind::Identifier || raw[i].text != "defined") {
            resolved.push_back(raw[i]);
            continue;
        }
        bool parenthesised = i + 1 < raw.size() && raw[i + 1].is_punct("(");
        size_t name_at = i + (parenthesised ? 2 : 1);
        if (name_at >= raw.size() || raw[name_at].kind != TokenKind::Identifier) {
            throw RcError(raw[i].pos, "'defined' needs a name");
        }
        if (parenthesised && (name_at + 1 >= raw.size() || !raw[name_at + 1].is_punct(")"))) {
            throw RcError(raw[i].pos, "expected ')' after 'defined(" + raw[name_at].text + "'");
        }
        Token value = raw[name_at];
        value.kind = TokenKind::Number;
        value.value = macros_.count(value.text) != 0 ? 1 : 0;
        value.text = std::to_string(value.value);
        resolved.push_back(value);
        // Stops at the last token used, as the loop adds one more. For `defined ( A )` at 0 the
        // name is at 2 and i becomes 3; without parentheses both are 1.
        i = name_at + (parenthesised ? 1 : 0);
    }
    std::vector<Token> expanded;
    expand(resolved, nullptr, expanded);
    TokenCursor cursor(expanded, {file.path, line.line_at(at)}, "end of line");
    int64_t value = evaluate(cursor, UnknownNames::Zero);
    if (!cursor.at_end()) {
        throw RcError(cursor.peek().pos, "unexpected " + describe(cursor.peek()) + " in #if");
    }
    return value != 0;
}

void Preprocessor::include(const LogicalLine& line, size_t at, const FileContext& file) {
    const std::string& text = line.text;
    size_t open = skip_blanks(text, at);
    SourcePos pos{file.path, line.line_at(open)};
    // The null character stands for both a missing name and a wrong opening character. The name is
    // taken from the raw text, so a macro cannot supply it.
    char close = open >= text.size() ? '\0'
                 : text[open] == '"' ? '"'
                 : text[open] == '<' ? '>'
                                     : '\0';
    if (close == '\0') throw RcError(pos, "expected \"file\" or <file> after #include");
    size_t end = text.find(close, open + 1);
    if (end == std::string::npos) throw RcError(pos, "unterminated file name after #include");
    std::string name = text.substr(open + 1, end - open - 1);

    if (close == '>') {
        if (equals_ignoring_case(name, "windows.h")) {
            if (windows_header_.empty()) {
                throw RcError(pos, "<windows.h> is included but no --windows-header was given");
            }
            // Read as a header whatever its extension, so only its macros reach the script.
            read_file(windows_header_, false, pos, file.depth + 1);
        } else if (file.is_script) {
            throw RcError(pos,
                          "cannot include <" + name + ">: the only system header is <windows.h>");
        }
        // A header's own system headers hold C declarations only, which a script never uses.
        return;
    }
    // Quoted names are looked up beside the including file only: "../inc/ids.h" in res/app.rc
    // gives inc/ids.h. An absolute name replaces the directory.
    std::filesystem::path target = std::filesystem::path(file.path).parent_path() / name;
    std::string target_path = target.lexically_normal().string();
    read_file(target_path, is_script_name(target_path), pos, file.depth + 1);
}

void Preprocessor::define(const LogicalLine& line, size_t at, const FileContext& file) {
    size_t start = skip_blanks(line.text, at);
    SourcePos pos{file.path, line.line_at(start)};
    std::string name = identifier_at(line.text, start);
    if (name.empty()) throw RcError(pos, "#define needs a name");
    if (name == "defined") throw RcError(pos, "'defined' cannot be defined");
    size_t after = start + name.size();
    Macro macro;
    // Function-like macros are remembered only so that a use of one is reported as such.
    macro.function_like = after < line.text.size() && line.text[after] == '(';
    if (!macro.function_like) macro.body = tokenize(line, after, file.path);
    // A second definition silently replaces the first. Bodies are stored unexpanded, so a use sees
    // the macros as they stand at that point.
    macros_[name] = std::move(macro);
}

// `use` is null for tokens of a line itself, which keep their own positions; in a macro's body it
// is the outermost use, passed down through all levels. `out` must not be the vector being read,
// since growing it would invalidate `token`.
void Preprocessor::expand(const std::vector<Token>& tokens, const SourcePos* use,
                          std::vector<Token>& out) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const SourcePos& at = use != nullptr ? *use : token.pos;
        auto found = token.kind == TokenKind::Identifier ? macros_.find(token.text) : macros_.end();
        bool is_macro = found != macros_.end() && std::find(expanding_.begin(), expanding_.end(),
                                                            token.text) == expanding_.end();
        // Without a parenthesis after it, the name of a function-like macro passes through as a
        // plain identifier.
        if (is_macro && found->second.function_like && i + 1 < tokens.size() &&
            tokens[i + 1].is_punct("(")) {
            throw RcError(at, "function-like macro '" + token.text + "' cannot be used here");
        }
        if (!is_macro || found->second.function_like) {
            out.push_back(token);
            out.back().pos = at;
            continue;
        }
        // A macro's tokens are reported at the line that used it; a macro that names itself
        // stays as it is, as in C.
        expanding_.push_back(token.text);
        expand(found->second.body, &at, out);
        expanding_.pop_back();
    }
}

}  // namespace tav::rc
