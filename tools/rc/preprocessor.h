// The part of the C preprocessor that resource scripts and their headers use: #include,
// object-like #define and #undef, and #if/#ifdef/#ifndef/#elif/#else/#endif.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lexer.h"
#include "token.h"

namespace tav::rc {

struct PreprocessedScript {
    std::vector<Token> tokens;  // every macro expanded
    SourcePos end;              // the last line of the top-level script
};

class Preprocessor {
public:
    // `windows_header` is the file that stands for <windows.h>; empty when there is none.
    explicit Preprocessor(std::string windows_header);

    // Reads the script at `path`. Files named *.rc, *.rc2 or *.dlg are scripts, whose other
    // lines are resource statements; any other included file is a header, of which only the
    // directives count (its C declarations are passed over). Throws RcError.
    PreprocessedScript run(const std::string& path);

private:
    struct Macro {
        std::vector<Token> body;
        bool function_like = false;
    };
    struct Conditional {
        bool parent_active = true;
        bool active = true;  // the lines of the current branch are read
        bool taken = false;  // some branch of this #if has been active
        bool seen_else = false;
        SourcePos pos;
    };
    struct FileContext {
        const std::string& path;
        bool is_script;
        int depth;
    };

    // Returns the last line of the file that holds anything.
    int read_file(const std::string& path, bool is_script, const SourcePos& included_from,
                  int depth);
    void directive(const LogicalLine& line, size_t at, const FileContext& file);
    void conditional(const std::string& name, const LogicalLine& line, size_t at,
                     const FileContext& file);
    void include(const LogicalLine& line, size_t at, const FileContext& file);
    void define(const LogicalLine& line, size_t at, const FileContext& file);
    bool condition_holds(const LogicalLine& line, size_t at, const FileContext& file);
    void expand(const std::vector<Token>& tokens, const SourcePos* use, std::vector<Token>& out);
    bool active() const { return conditionals_.empty() || conditionals_.back().active; }

    std::string windows_header_;
    std::map<std::string, Macro> macros_;
    std::vector<Conditional> conditionals_;
    size_t file_floor_ = 0;  // conditionals opened before the current file began
    std::vector<std::string> expanding_;
    std::vector<Token> output_;
};

}  // namespace tav::rc
