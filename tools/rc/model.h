// What a resource script defines, as the parser hands it to the code generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace tav::rc {

struct ControlDef {
    int16_t id = 0;
    std::string cls;   // lower case
    std::string text;  // empty when the statement gives none
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    SourcePos pos;
};

struct DialogDef {
    std::string name;         // empty when the dialog is named by a number
    uint16_t numeric_id = 0;  // non-zero exactly when `name` is empty
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    bool has_font = false;
    std::string font_name;
    int16_t font_points = 0;
    std::vector<ControlDef> controls;
    SourcePos pos;
};

struct StringDef {
    uint16_t id = 0;
    std::string text;
    SourcePos pos;
};

struct ResourceScript {
    std::vector<DialogDef> dialogs;  // in script order
    std::vector<StringDef> strings;  // in order of id
};

}  // namespace tav::rc
