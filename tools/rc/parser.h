// The resource statements: DIALOG templates with their controls, and STRINGTABLE.
#pragma once

#include <vector>

#include "model.h"
#include "preprocessor.h"

namespace tav::rc {

// Parses the preprocessed tokens of a script. Throws RcError at the first fault.
ResourceScript parse_script(const PreprocessedScript& script);

}  // namespace tav::rc
