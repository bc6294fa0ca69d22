// The module's compiled resources, and the lookup of a dialog template by name or number as
// DialogBox is given it.
#include "resources/resource_table.h"

#include <cstdint>

#include "base/int_pointer.h"

namespace tav::res {

namespace {

const ResourceTable* installed_table = nullptr;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool names_equal(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (upper(*a) != upper(*b)) return false;
    }
    return *a == *b;
}

// Windows also accepts "#123" for the numeric id 123; 0 when `name` is no such text.
uint16_t number_in_name(const char* name) {
    if (name[0] != '#' || name[1] == '\0') return 0;
    uint32_t value = 0;
    for (const char* p = name + 1; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > 0xFFFF) return 0;
    }
    return static_cast<uint16_t>(value);
}

const DialogTemplate* find_by_number(uint16_t id) {
    if (id == 0) return nullptr;
    for (int i = 0; i < installed_table->dialog_count; ++i) {
        const DialogTemplate& dialog = installed_table->dialogs[i];
        if (dialog.name == nullptr && dialog.numeric_id == id) return &dialog;
    }
    return nullptr;
}

}  // namespace

void install(const ResourceTable* table) { installed_table = table; }

const DialogTemplate* find_dialog(const char* name_or_id) {
    if (installed_table == nullptr) return nullptr;
    uint16_t number = 0;
    if (base::resource_number(name_or_id, &number)) return find_by_number(number);
    if (uint16_t id = number_in_name(name_or_id)) return find_by_number(id);
    for (int i = 0; i < installed_table->dialog_count; ++i) {
        const DialogTemplate& dialog = installed_table->dialogs[i];
        if (dialog.name != nullptr && names_equal(dialog.name, name_or_id)) return &dialog;
    }
    return nullptr;
}

}  // namespace tav::res
