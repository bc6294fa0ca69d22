// Writing a compiled script as C++: the arrays of resources/resource_table.h and one table.
#pragma once

#include <string>

#include "model.h"

namespace tav::rc {

// The C++ source that defines `table_name` (external linkage) over the script's dialogs and
// strings. `source_name` is named in the heading comment only. The text depends on nothing
// but its arguments, so that the same script always gives the same file.
std::string generate_table(const ResourceScript& script, const std::string& table_name,
                           const std::string& source_name);

// `text` as a C++ string literal: printable ASCII as it is, with " and \ escaped, every other
// byte as a three-digit octal escape.
std::string cpp_string_literal(const std::string& text);

bool is_cpp_identifier(const std::string& name);

}  // namespace tav::rc
