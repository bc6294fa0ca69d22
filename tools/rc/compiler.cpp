/*
 * Feeds the preprocessor's output straight to the parser and lets errors from either pass through.
 */
#include "compiler.h"

#include "parser.h"
#include "preprocessor.h"

namespace tav::rc {

ResourceScript compile_file(const std::string& path, const CompileOptions& options) {
    Preprocessor preprocessor(options.windows_header);
    return parse_script(preprocessor.run(path));
}

}  // namespace tav::rc
