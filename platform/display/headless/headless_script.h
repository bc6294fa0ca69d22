// The headless display's input script: one command a line, read lazily as the platform asks for
// input, so that a faulty line is reported when the run reaches it. Blank lines and lines whose
// first non-blank character is '#' are skipped. A script from a stream (standard input) is read
// from it one line at a time, only when the run needs that line, so that another program can
// drive a run over a pipe and read what a line made before it writes the next.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "display/headless/headless_keys.h"

namespace tav::display::headless {

struct Command {
    enum class Kind : uint8_t {
        Wait,          // wait MS
        Key,           // key NAME
        Type,          // type TEXT
        Move,          // move X Y
        Click,         // click X Y [left|right|middle]
        ClickControl,  // click #ID
        Drag,          // drag X1 Y1 X2 Y2
        Press,         // press X Y (the left button, held until a release)
        Release,       // release X Y
        FocusLost,     // focus-lost
        FocusBack,     // focus-back
        Snapshot,      // snapshot FILE
        Dump,          // dump FILE
    };

    Kind kind = Kind::Wait;
    uint64_t ms = 0;
    KeyStroke key;
    std::string text;  // Type: the ANSI characters; Snapshot and Dump: the file's path
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    uint8_t button = 0;  // a display::Button
    int control_id = 0;
};

// Parses one line that is neither blank nor a comment. On failure `error` says why, without
// repeating the text of a `type` line, which may be a password.
bool parse_command(std::string_view line, Command* out, std::string* error);

class Script {
public:
    enum class Next { Command, End, Error };

    void load(std::string text);
    // Reads the script from `file` (not closed here) as the run goes; `name` says in an error
    // where the script came from.
    void stream(FILE* file, std::string name);
    // Reads on to the next command. Error leaves the reason in `error`.
    Next next(Command* out, std::string* error);
    // The number of the line that the last call to next() stopped at, counted from 1.
    int line_number() const { return line_; }

private:
    // The next line, without its line break; false at the end of the script or on a read error
    // (which leaves the reason in `error`).
    bool next_line(std::string_view* line, std::string* error);

    std::string text_;
    size_t pos_ = 0;
    int line_ = 0;
    FILE* stream_ = nullptr;
    std::string stream_name_;
};

// Reads a whole script file. On failure `error` is one line that names the file.
bool read_script_file(const std::string& path, std::string* text, std::string* error);

}  // namespace tav::display::headless
