// The JSON dump of the windows: the exact keys and layout that outside scripts read, and the
// escaping of every string.
#include <gtest/gtest.h>

#include "display/headless/headless_dump.h"
#include "support/json.h"

namespace tav::display::headless {
namespace {

// Builds a dialog with a button, an edit and a scroll bar, which one test compares with the dump
// character for character and another reads back through a parser. The three controls differ on
// purpose in what they carry: a checked state, no extra, and a scroll range, so each shape of a
// control's entry appears once. Both tests rely on these values and on the order of the controls,
// so a change here must be repeated in their expected text and indexes. The other tests pass no
// windows or bare strings.
WindowInfo dialog_fixture() {
    WindowInfo dialog;
    dialog.cls = "#32770";
    // The quotes in the caption bring escaping into the layout test: they must come out as \"
    // inside the JSON string.
    dialog.caption = "Setup \"Tavelo\"";
    dialog.rect = {100, 50, 400, 250};
    dialog.visible = dialog.enabled = dialog.active = true;

    ControlInfo check;
    check.id = 103;
    check.cls = "button";
    check.text = "&Password protected";
    check.rect = {110, 60, 200, 75};
    check.visible = check.enabled = true;
    // The dump has a "checked" key for this control and for neither of the others, which leave
    // is_button unset.
    check.is_button = true;
    check.checked = true;

    ControlInfo edit;
    edit.id = 201;
    edit.cls = "edit";
    edit.text = "****";  // USER masks a password edit before the display sees it
    edit.rect = {110, 80, 200, 95};
    // The enabled flag stays unset, so the expected text holds "enabled": false here and true for
    // the other two controls.
    edit.visible = true;
    edit.focus = true;

    ControlInfo slider;
    slider.id = 102;
    slider.cls = "scrollbar";
    slider.rect = {110, 100, 300, 112};
    slider.visible = slider.enabled = true;
    slider.is_scrollbar = true;
    slider.scroll_min = 10;
    slider.scroll_max = 200;
    slider.scroll_pos = 100;

    dialog.controls = {check, edit, slider};
    return dialog;
}

TEST(HeadlessDump, WritesTheAgreedKeysInOrder) {
    WindowInfo saver;
    saver.cls = "Screen Saver.Tavelo";
    saver.caption = "Screen Saver.Tavelo";
    saver.rect = {0, 0, 640, 480};
    saver.visible = saver.enabled = true;

    // The text is compared whole, so blanks, line breaks and key order count as much as values. A
    // window's line starts with one blank, a control's with two, and a window without controls
    // keeps its [] on the same line.
    EXPECT_EQ(format_dump(640, 480, {320, 240}, {dialog_fixture(), saver}),
              "{\"screen\": [640, 480], \"cursor\": [320, 240], \"windows\": [\n"
              " {\"class\": \"#32770\", \"caption\": \"Setup \\\"Tavelo\\\"\", "
              "\"rect\": [100, 50, 400, 250], \"visible\": true, \"enabled\": true, "
              "\"active\": true, \"controls\": [\n"
              "  {\"id\": 103, \"class\": \"button\", \"text\": \"&Password protected\", "
              "\"rect\": [110, 60, 200, 75], \"visible\": true, \"enabled\": true, "
              "\"focus\": false, \"checked\": true},\n"
              "  {\"id\": 201, \"class\": \"edit\", \"text\": \"****\", "
              "\"rect\": [110, 80, 200, 95], \"visible\": true, \"enabled\": false, "
              "\"focus\": true},\n"
              "  {\"id\": 102, \"class\": \"scrollbar\", \"text\": \"\", "
              "\"rect\": [110, 100, 300, 112], \"visible\": true, \"enabled\": true, "
              "\"focus\": false, \"scroll\": [10, 200, 100]}]},\n"
              " {\"class\": \"Screen Saver.Tavelo\", \"caption\": \"Screen Saver.Tavelo\", "
              "\"rect\": [0, 0, 640, 480], \"visible\": true, \"enabled\": true, "
              "\"active\": false, \"controls\": []}]}\n");
}

TEST(HeadlessDump, AnEmptyScreenIsValidJson) {
    const std::string text = format_dump(8, 6, {4, 3}, {});
    EXPECT_EQ(text, "{\"screen\": [8, 6], \"cursor\": [4, 3], \"windows\": []}\n");
    // The comparison above fixes the text; parsing it shows separately that this text is
    // well-formed JSON.
    EXPECT_TRUE(testing::Json::parse(text));
}

TEST(HeadlessDump, TheCursorsShapeAndTheBeepsComeAfterTheCursor) {
    DumpExtras extras;
    extras.cursor_shape = "move";
    extras.beeps = {48, 0};
    EXPECT_EQ(format_dump(8, 6, {4, 3}, {}, &extras),
              "{\"screen\": [8, 6], \"cursor\": [4, 3], \"cursor_shape\": \"move\", "
              "\"beeps\": [48, 0], \"windows\": []}\n");
}

TEST(HeadlessDump, EscapesStringsAndWritesAnsiAsUnicode) {
    const struct {
        // A std::string keeps the NUL byte of one case, which a C string would take for its end.
        std::string ansi;
        const char* json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"\t\r\n\b\f", "\"\\t\\r\\n\\b\\f\""},
        {std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        {"caf\xE9", "\"caf\\u00e9\""},
        {"\x80 \x9F \x81 \xFF", "\"\\u20ac \\u0178 \\u0081 \\u00ff\""},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.ansi), c.json) << c.json;
}

TEST(HeadlessDump, ReadsBackThroughAJsonParser) {
    WindowInfo window = dialog_fixture();
    // One caption mixes an accented letter, a code page 1252 sign, a control character and a
    // quote.
    window.caption = "Caf\xE9 \x80\x01\"";
    const std::optional<testing::Json> dump =
        testing::Json::parse(format_dump(640, 480, {1, 2}, {window}));
    ASSERT_TRUE(dump);
    const testing::Json& w = (*dump)["windows"][0];
    EXPECT_EQ(w["caption"].str(), "Caf\xC3\xA9 \xE2\x82\xAC\x01\"");
    EXPECT_EQ(w.keys(), (std::vector<std::string>{"class", "caption", "rect", "visible", "enabled",
                                                  "active", "controls"}));
    EXPECT_EQ(w["controls"][0].keys(),
              (std::vector<std::string>{"id", "class", "text", "rect", "visible", "enabled",
                                        "focus", "checked"}));
    EXPECT_EQ(w["controls"][2]["scroll"].integers(), (std::vector<int>{10, 200, 100}));
}

}  // namespace
}  // namespace tav::display::headless
