// The resource compiler as a library: a script in, its resources or the first error out.
#pragma once

#include <string>

#include "codegen.h"
#include "model.h"

namespace tav::rc {

struct CompileOptions {
    std::string windows_header;  // the file that stands for <windows.h>
};

// Preprocesses and parses the script at `path`. Throws RcError.
ResourceScript compile_file(const std::string& path, const CompileOptions& options);

}  // namespace tav::rc
