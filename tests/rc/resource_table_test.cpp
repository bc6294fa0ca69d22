// The module's dialog templates as compiled from its resource script, field by field, and the
// lookup of templates by name and by number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/resource_table.h"
#include "winapi.h"

// Compiled from module/resources/tavelo.rc by the build, under a name of its own for these tests.
extern const tav::res::ResourceTable rc_test_module_resources;

namespace {

using tav::res::DialogItem;
using tav::res::DialogTemplate;

// Pins down the dialog templates compiled into the module and the lookup that finds them. The
// template tests spell out a dialog as literals and hand it to expect_template, which installs the
// module's table, looks the dialog up by name and compares it field by field. The lookup tests
// install a small table of their own. The installed table outlives a test, so a test installs the
// one it needs before calling find_dialog.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// numeric_id is left out, as expect_template requires it to be 0, and the vector carries its own
// length in place of a separate item count.
struct ExpectedDialog {
    const char* name;
    uint32_t style;
    int16_t x, y, cx, cy;
    const char* caption;
    const char* font_name;  // nullptr when the template gives no font
    int16_t font_points;
    std::vector<DialogItem> items;
};

// A failed ASSERT leaves only this function, not the calling test. The name is compared again
// after the lookup because the lookup ignores letter case and would accept a differently spelled
// template.
void expect_template(const ExpectedDialog& expected) {
    SCOPED_TRACE(expected.name);
    tav::res::install(&rc_test_module_resources);
    const DialogTemplate* found = tav::res::find_dialog(expected.name);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, expected.name);
    EXPECT_EQ(found->numeric_id, 0);
    EXPECT_EQ(found->style, expected.style);
    EXPECT_EQ(found->x, expected.x);
    EXPECT_EQ(found->y, expected.y);
    EXPECT_EQ(found->cx, expected.cx);
    EXPECT_EQ(found->cy, expected.cy);
    EXPECT_STREQ(found->caption, expected.caption);
    EXPECT_STREQ(found->font_name, expected.font_name);
    EXPECT_EQ(found->font_points, expected.font_points);
    // Must stop on a mismatch: the loop indexes found->items up to the expected length and would
    // read past a shorter array.
    ASSERT_EQ(found->item_count, static_cast<int>(expected.items.size()));
    for (size_t i = 0; i < expected.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const DialogItem& want = expected.items[i];
        // Controls are matched by position, because several of them share the id -1 and could not
        // be told apart by it.
        const DialogItem& got = found->items[i];
        EXPECT_EQ(got.id, want.id);
        EXPECT_STREQ(got.cls, want.cls);
        EXPECT_STREQ(got.text, want.text);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.style, want.style) << std::hex << got.style << " != " << want.style;
    }
}

// The tables below keep the layout of the templates: header fields, then one control a line.
// clang-format off
TEST(ModuleTemplates, ConfigurationDialog) {
    // Without DS_SETFONT the template has no font, hence nullptr and 0 points. The lower group box
    // starts at 55 and is 30 high, so it ends at 85, within the dialog's 88, and encloses controls
    // 201 and 202.
    expect_template(
        {"DLG_SCRNSAVECONFIGURE",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         8, 28, 163, 88,
         "Bremik Screen Saver Setup",
         nullptr, 0,
         {
             {1, "button", "&OK", 117, 9, 40, 12, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
             {2, "button", "&Cancel", 117, 25, 40, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP},
             {-1, "button", "Password Options", 3, 55, 157, 30, kChild | BS_GROUPBOX},
             {201, "button", "&Set Password...", 88, 63, 66, 16,
              kChild | BS_PUSHBUTTON | WS_TABSTOP},
             {202, "button", "&Password Protected", 7, 68, 78, 10,
              kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
             {-1, "button", "Speed", 3, 5, 97, 43, kChild | BS_GROUPBOX},
             {203, "scrollbar", "", 10, 30, 85, 9, kChild | SBS_HORZ},
             {-1, "static", "Slow", 10, 20, 20, 8, kChild | SS_LEFT | WS_GROUP},
             {-1, "static", "Fast", 75, 20, 20, 8, kChild | SS_LEFT | WS_GROUP},
         }});
}

TEST(ModuleTemplates, ChangePasswordDialog) {
    // The old password's box adds WS_DISABLED to these styles, as its label does, so both start
    // out greyed while the two new boxes do not.
    constexpr uint32_t kPasswordEdit =
        kChild | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    expect_template(
        {"DLG_CHANGEPASSWORD",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         14, 27, 174, 78,
         "Change Password",
         "MS Sans Serif", 8,
         {
             {200, "static", "Ol&d Password:", 4, 5, 80, 12,
              kChild | SS_LEFT | WS_GROUP | WS_DISABLED},
             {201, "edit", "", 84, 3, 80, 14, kPasswordEdit | WS_DISABLED},
             {-1, "static", "&New Password:", 4, 23, 80, 11, kChild | SS_LEFT | WS_GROUP},
             {202, "edit", "", 84, 21, 80, 14, kPasswordEdit},
             {-1, "static", "&Retype New Password:", 4, 41, 80, 11, kChild | SS_LEFT | WS_GROUP},
             {203, "edit", "", 84, 39, 80, 14, kPasswordEdit},
             {1, "button", "&OK", 7, 59, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
             {2, "button", "&Cancel", 122, 59, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
             {204, "button", "&Help", 66, 59, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
         }});
}

TEST(ModuleTemplates, PasswordPrompt) {
    expect_template(
        {"DLG_ENTERPASSWORD",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SYSMODAL | DS_SETFONT,
         144, 110, 162, 79,
         "Screen Saver Password",
         "MS Sans Serif", 8,
         {
             {-1, "static",
              "This screen saver is password protected. You must type in the screen "
              "saver password to turn off the screen saver.",
              4, 5, 156, 28, kChild | SS_LEFT | WS_GROUP},
             {-1, "static", "Password:", 19, 38, 40, 14, kChild | SS_LEFT | WS_GROUP},
             {201, "edit", "", 59, 36, 80, 14,
              kChild | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
             {1, "button", "&OK", 34, 61, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
             {2, "button", "&Cancel", 88, 61, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
         }});
}

// clang-format on

TEST(ModuleTemplates, HoldsTheThreeDialogsAndTheDescription) {
    const tav::res::ResourceTable& table = rc_test_module_resources;
    EXPECT_EQ(table.dialog_count, 3);
    ASSERT_EQ(table.string_count, 1);
    EXPECT_EQ(table.strings[0].id, 1);
    EXPECT_STREQ(table.strings[0].text, "Tavelo");
}

// A table of our own, with a numbered template beside the named ones.
const DialogItem kNoItems[] = {{1, "button", "&OK", 0, 0, 10, 10, WS_CHILD}};
// The numbered template stands between the named ones, so a search from the front has to step over
// a null name to reach the third entry.
const DialogTemplate kDialogs[] = {
    {"DLG_FIRST", 0, WS_POPUP, 0, 0, 10, 10, "First", nullptr, 0, kNoItems, 1},
    {nullptr, 7, WS_POPUP, 0, 0, 10, 10, "Seventh", nullptr, 0, nullptr, 0},
    {"Dlg_Second", 0, WS_POPUP, 0, 0, 10, 10, "Second", nullptr, 0, nullptr, 0},
};
const tav::res::ResourceTable kTable = {kDialogs, 3, nullptr, 0};

// Comparing addresses shows that the lookup returns the installed table's own entry, not a copy.
// Dlg_Second found as DLG_SECOND shows that the stored name need not be in capitals either.
TEST(FindDialog, FindsByNameWithoutRegardToCase) {
    tav::res::install(&kTable);
    EXPECT_EQ(tav::res::find_dialog("DLG_FIRST"), &kDialogs[0]);
    EXPECT_EQ(tav::res::find_dialog("dlg_first"), &kDialogs[0]);
    EXPECT_EQ(tav::res::find_dialog("DLG_SECOND"), &kDialogs[2]);
    EXPECT_EQ(tav::res::find_dialog("dLg_SeCoNd"), &kDialogs[2]);
}

TEST(FindDialog, FindsByNumericId) {
    tav::res::install(&kTable);
    // MAKEINTRESOURCE yields a pointer whose value is the number 7, so it must be recognised as a
    // number before anything reads through it as text.
    EXPECT_EQ(tav::res::find_dialog(MAKEINTRESOURCE(7)), &kDialogs[1]);
    EXPECT_EQ(tav::res::find_dialog("#7"), &kDialogs[1]);
    // Windows programs also cast the number by hand; its low word stays the number either way.
    EXPECT_EQ(tav::res::find_dialog(reinterpret_cast<LPCSTR>(uintptr_t{7})), &kDialogs[1]);
    EXPECT_EQ(LOWORD(reinterpret_cast<uintptr_t>(MAKEINTRESOURCE(7))), 7);
}

TEST(FindDialog, GivesNullForWhatIsNotThere) {
    tav::res::install(&kTable);
    // DLG_FIRS and DLG_FIRST_ rule out a match on a prefix, #7x a number with something after it,
    // 7 a number without its # and First a match on the caption.
    for (const char* name : {"DLG_FIRS", "DLG_FIRST_", "", "#", "#8", "#7x", "7", "First"}) {
        EXPECT_EQ(tav::res::find_dialog(name), nullptr) << name;
    }
    // A named template has no number, and no template has the number 0.
    EXPECT_EQ(tav::res::find_dialog(MAKEINTRESOURCE(0)), nullptr);
    EXPECT_EQ(tav::res::find_dialog(MAKEINTRESOURCE(8)), nullptr);
    // With no table installed, lookups by name and by number both give null.
    tav::res::install(nullptr);
    EXPECT_EQ(tav::res::find_dialog("DLG_FIRST"), nullptr);
    EXPECT_EQ(tav::res::find_dialog(MAKEINTRESOURCE(7)), nullptr);
}

}  // namespace
