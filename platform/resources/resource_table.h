// Compiled resources: the form into which the resource compiler turns a resource script, and the
// table through which DialogBox and LoadString find a module's templates by name.
#pragma once

#include <cstdint>

namespace tav::res {

struct DialogItem {
    int16_t id;
    const char* cls;       // "button", "edit", "static", "scrollbar" (lower case)
    const char* text;      // "" when the template gives none
    int16_t x, y, cx, cy;  // dialog units
    uint32_t style;
};

struct DialogTemplate {
    const char* name;     // the resource name, as DialogBox is given it ("DLG_CHANGEPASSWORD")
    uint16_t numeric_id;  // non-zero when the template is named by a number instead
    uint32_t style;
    int16_t x, y, cx, cy;  // dialog units
    const char* caption;
    const char* font_name;  // nullptr without DS_SETFONT
    int16_t font_points;
    const DialogItem* items;
    int item_count;
};

struct StringEntry {
    uint16_t id;
    const char* text;
};

struct ResourceTable {
    const DialogTemplate* dialogs;
    int dialog_count;
    const StringEntry* strings;
    int string_count;
};

// Makes a module's resources the ones that DialogBox and LoadString search.
void install(const ResourceTable* table);
// The template of this name (compared without regard to case) or numeric id; nullptr if none.
const DialogTemplate* find_dialog(const char* name_or_id);

}  // namespace tav::res
