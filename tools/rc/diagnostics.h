// Where a piece of a resource script came from, and the error that stops the compiler there.
#pragma once

#include <stdexcept>
#include <string>

namespace tav::rc {

struct SourcePos {
    std::string file;  // the path as it was opened
    int line = 0;      // 1-based; 0 when the error concerns the file as a whole
};

// Every fault in a script is reported as one of these and ends the compilation.
class RcError : public std::runtime_error {
public:
    RcError(SourcePos pos, const std::string& message)
        : std::runtime_error(message), pos_(std::move(pos)) {}

    const SourcePos& pos() const { return pos_; }

    // "FILE:LINE: error: message", the form that build logs and editors understand.
    std::string formatted() const {
        std::string where = pos_.file;
        if (pos_.line > 0) where += ":" + std::to_string(pos_.line);
        return where + ": error: " + what();
    }

private:
    SourcePos pos_;
};

}  // namespace tav::rc
