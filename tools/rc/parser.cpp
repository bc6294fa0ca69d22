/*
 * Builds the dialogs and strings of a script from its preprocessed tokens by recursive descent,
 * looking one token ahead. A statement is chosen by its first tokens, and its method then consumes
 * the rest from the one shared cursor; numbers, ids and styles go through the expression evaluator
 * on that same cursor. Finished entries collect in a single result, are checked against earlier
 * ones as they are added, and the strings are sorted at the end. The first fault throws RcError,
 * so the caller gets a complete result or none.
 */
#include "parser.h"

#include <algorithm>
#include <string_view>

#include "cursor.h"
#include "expression.h"

namespace tav::rc {

namespace {

// The window and dialog style bits whose defaults a resource compiler supplies.
constexpr uint32_t kWsPopup = 0x80000000u;
constexpr uint32_t kWsChild = 0x40000000u;
constexpr uint32_t kWsVisible = 0x10000000u;
// Includes the bit of kWsBorder: 0x00C00000 is 0x00800000 plus 0x00400000.
constexpr uint32_t kWsCaption = 0x00C00000u;
constexpr uint32_t kWsBorder = 0x00800000u;
constexpr uint32_t kWsSysMenu = 0x00080000u;
constexpr uint32_t kWsGroup = 0x00020000u;
constexpr uint32_t kWsTabStop = 0x00010000u;
constexpr uint32_t kDsSetFont = 0x00000040u;

// A control statement that names its class and default style by its keyword. Every one of them
// is also WS_CHILD | WS_VISIBLE, and a style that the statement gives is added to these.
struct Shorthand {
    std::string_view keyword;
    // In lower case, to match what class_name returns for a CONTROL statement.
    std::string_view cls;
    uint32_t style;
    // False when the statement starts with the control's id and has no text before it.
    bool has_text;
};

constexpr Shorthand kShorthands[] = {
    {"LTEXT", "static", 0x0000u | kWsGroup, true},                  // SS_LEFT
    {"CTEXT", "static", 0x0001u | kWsGroup, true},                  // SS_CENTER
    {"RTEXT", "static", 0x0002u | kWsGroup, true},                  // SS_RIGHT
    {"PUSHBUTTON", "button", 0x0000u | kWsTabStop, true},           // BS_PUSHBUTTON
    {"DEFPUSHBUTTON", "button", 0x0001u | kWsTabStop, true},        // BS_DEFPUSHBUTTON
    {"CHECKBOX", "button", 0x0002u | kWsTabStop, true},             // BS_CHECKBOX
    {"AUTOCHECKBOX", "button", 0x0003u | kWsTabStop, true},         // BS_AUTOCHECKBOX
    {"RADIOBUTTON", "button", 0x0004u | kWsTabStop, true},          // BS_RADIOBUTTON
    {"GROUPBOX", "button", 0x0007u, true},                          // BS_GROUPBOX
    {"AUTORADIOBUTTON", "button", 0x0009u | kWsTabStop, true},      // BS_AUTORADIOBUTTON
    {"EDITTEXT", "edit", 0x0000u | kWsBorder | kWsTabStop, false},  // ES_LEFT
    {"SCROLLBAR", "scrollbar", 0x0000u, false},                     // SBS_HORZ
};

// Returns a pointer into the constant table, or null when the keyword is no shorthand; the caller
// must test for null.
const Shorthand* find_shorthand(const Token& keyword) {
    for (const Shorthand& shorthand : kShorthands) {
        if (keyword.is_keyword(shorthand.keyword)) return &shorthand;
    }
    return nullptr;
}

// Changes ASCII letters only, so the result does not depend on the locale and other bytes stay as
// they are.
std::string lower_case(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The dialog's name for messages. It means something only after name_dialog has filled in the name
// or the number.
std::string dialog_label(const DialogDef& dialog) {
    return dialog.name.empty() ? std::to_string(dialog.numeric_id) : dialog.name;
}

// Reads one script once: parse moves the result out. The cursor holds a reference to the token
// list, so the script must outlive the parser.
class Parser {
public:
    explicit Parser(const PreprocessedScript& script)
        : cursor_(script.tokens, script.end, "end of file") {}

    ResourceScript parse() {
        while (!cursor_.at_end()) statement();
        // Strings may come from several STRINGTABLE blocks, so they can be put in order of id only
        // when the whole script is read. The ids are distinct by then, because string_table
        // refuses repeats.
        std::stable_sort(result_.strings.begin(), result_.strings.end(),
                         [](const StringDef& a, const StringDef& b) { return a.id < b.id; });
        return std::move(result_);
    }

private:
    void statement() {
        const Token& first = cursor_.next();
        // These two statements have no name in front, so they are tested before the first token is
        // taken for a resource name.
        if (first.is_keyword("STRINGTABLE")) return string_table(first);
        if (first.is_keyword("LANGUAGE")) return language();
        if (first.kind != TokenKind::Identifier && first.kind != TokenKind::Number &&
            first.kind != TokenKind::String) {
            throw RcError(first.pos, "expected a resource statement, found " + describe(first));
        }
        // Refers to the token itself and not to the cursor's place, so the errors below can still
        // point at it.
        const Token& type = cursor_.peek();
        if (cursor_.accept_keyword("DIALOG")) return dialog_resource(first);
        if (type.is_keyword("DIALOGEX"))
            throw RcError(type.pos, "DIALOGEX is not supported: use DIALOG");
        if (type.kind == TokenKind::Identifier) {
            throw RcError(type.pos, "unsupported resource type '" + type.text + "'");
        }
        // Picks the message by what came first: with no type name following, a leading word is
        // taken for a mistyped statement, while a leading number or string lacks its resource
        // type.
        if (first.kind == TokenKind::Identifier) {
            throw RcError(first.pos, "unknown statement '" + first.text + "'");
        }
        throw RcError(type.pos, "expected a resource type after " + describe(first) + ", found " +
                                    describe(type));
    }

    void dialog_resource(const Token& name) {
        DialogDef def;
        def.pos = name.pos;
        // The name comes first because later messages use it as the dialog's label.
        name_dialog(def, name);
        skip_memory_options();
        def.x = coordinate("x");
        comma();
        def.y = coordinate("y");
        comma();
        def.cx = coordinate("width");
        comma();
        def.cy = coordinate("height");
        dialog_options(def);
        const std::string what = "dialog '" + dialog_label(def) + "'";
        open_block(what);
        // The end is tested before each control, so a dialog without controls is accepted and END
        // is not read as a control keyword.
        while (!close_block(def.pos, what)) {
            const Token& keyword = cursor_.next();
            if (keyword.kind != TokenKind::Identifier) {
                throw RcError(keyword.pos,
                              "expected a control statement, found " + describe(keyword));
            }
            def.controls.push_back(control_statement(keyword));
        }
        // Added only once its block is closed; the check for a repeated name therefore comes after
        // any error inside the dialog.
        add_dialog(std::move(def));
    }

    void name_dialog(DialogDef& dialog, const Token& name) {
        if (name.kind == TokenKind::Number) {
            // Zero is refused because a numeric_id of 0 marks a dialog that has a name. Exactly
            // one of the two fields is set here.
            if (name.value < 1 || name.value > 0xFFFF) {
                throw RcError(name.pos, "resource id " + name.text + " is out of range 1..65535");
            }
            dialog.numeric_id = static_cast<uint16_t>(name.value);
        } else if (name.text.empty()) {
            throw RcError(name.pos, "a resource name may not be empty");
        } else {
            dialog.name = name.text;
        }
    }

    // The statements between a DIALOG line and its BEGIN, in any order.
    void dialog_options(DialogDef& dialog) {
        bool has_style = false;
        bool has_caption = false;
        for (;;) {
            // Taken before any keyword is accepted, so that the error for an unsupported option
            // gives that option's own position.
            const Token& option = cursor_.peek();
            if (cursor_.accept_keyword("STYLE")) {
                // Starts from 0, so a STYLE statement replaces the whole default instead of adding
                // to it. If there are several, the last one counts.
                dialog.style = static_cast<uint32_t>(evaluate_style(cursor_, 0));
                has_style = true;
            } else if (cursor_.accept_keyword("CAPTION")) {
                dialog.caption = string_literal("the caption");
                has_caption = true;
            } else if (cursor_.accept_keyword("FONT")) {
                dialog.font_points = coordinate("font size");
                comma();
                dialog.font_name = string_literal("the font name");
                dialog.has_font = true;
            } else if (option.is_keyword("CLASS") || option.is_keyword("MENU") ||
                       option.is_keyword("EXSTYLE")) {
                throw RcError(option.pos, option.text + " is not supported in a dialog");
            } else if (cursor_.accept_keyword("LANGUAGE")) {
                language();
            } else if (cursor_.accept_keyword("CHARACTERISTICS") ||
                       cursor_.accept_keyword("VERSION")) {
                // The value is not kept, but it must be read to bring the cursor to the next
                // option.
                evaluate(cursor_, UnknownNames::Error);
            } else {
                // Any other token ends the options; open_block then insists that it is BEGIN or a
                // brace.
                break;
            }
        }
        // Only a dialog without STYLE gets a default style, as resource compilers give it.
        if (!has_style)
            dialog.style = kWsPopup | kWsBorder | kWsSysMenu | (has_caption ? kWsCaption : 0);
        // Done after the loop, since FONT may come before or after STYLE. From here on the bit is
        // set exactly when there is a font. A dialog with CAPTION and FONT but no STYLE gets
        // 0x80C80000 and then 0x80C80040.
        if (dialog.has_font) {
            dialog.style |= kDsSetFont;
        } else if ((dialog.style & kDsSetFont) != 0) {
            throw RcError(dialog.pos, "dialog '" + dialog_label(dialog) +
                                          "' has the DS_SETFONT style but no FONT statement");
        }
    }

    // Reads one of two forms. CONTROL gives text, id, class, style and rectangle; a shorthand
    // gives its text if it has one, then id and rectangle, with the style last and optional.
    ControlDef control_statement(const Token& keyword) {
        ControlDef item;
        item.pos = keyword.pos;
        if (keyword.is_keyword("CONTROL")) {
            item.text = string_literal("the control's text");
            comma();
            item.id = control_id();
            comma();
            item.cls = class_name();
            comma();
            // The two default bits are only a start value, so a NOT term can take them away: "NOT
            // 0x10000000" leaves 0x40000000, a control that starts hidden.
            item.style = static_cast<uint32_t>(evaluate_style(cursor_, kWsChild | kWsVisible));
            comma();
            rectangle(item);
            extended_style();
            return item;
        }
        const Shorthand* shorthand = find_shorthand(keyword);
        if (shorthand == nullptr)
            throw RcError(keyword.pos, "unknown statement '" + keyword.text + "'");
        item.cls = shorthand->cls;
        if (shorthand->has_text) {
            item.text = string_literal("the control's text");
            comma();
        }
        item.id = control_id();
        comma();
        rectangle(item);
        // For DEFPUSHBUTTON this is 0x40000000, 0x10000000 and 0x00010001 together: 0x50010001.
        item.style = kWsChild | kWsVisible | shorthand->style;
        // Only a comma shows that a style follows; without one the next token already belongs to
        // the next statement. An extended style can come only after a style.
        if (cursor_.accept(",")) {
            item.style = static_cast<uint32_t>(evaluate_style(cursor_, item.style));
            extended_style();
        }
        return item;
    }

    void rectangle(ControlDef& control) {
        control.x = coordinate("x");
        comma();
        control.y = coordinate("y");
        comma();
        control.cx = coordinate("width");
        comma();
        control.cy = coordinate("height");
    }

    // Extended styles have no place in a 16-bit template; a zero there is accepted.
    void extended_style() {
        if (!cursor_.accept(",")) return;
        // Remembered before the evaluation moves the cursor, so that the error points at the start
        // of the value.
        const Token& start = cursor_.peek();
        if (evaluate(cursor_, UnknownNames::Error) != 0) {
            throw RcError(start.pos, "extended styles are not supported");
        }
    }

    void string_table(const Token& keyword) {
        skip_memory_options();
        open_block("STRINGTABLE");
        while (!close_block(keyword.pos, "STRINGTABLE")) {
            const Token& start = cursor_.peek();
            int64_t id = evaluate(cursor_, UnknownNames::Error);
            // Checked before the id is narrowed to 16 bits, or 65537 would silently become 1.
            if (id < 0 || id > 0xFFFF) throw RcError(start.pos, "string id out of range 0..65535");
            // The comma is optional: the expression stops at the string by itself, so both 1 "a"
            // and 1, "a" are read.
            cursor_.accept(",");
            StringDef entry{static_cast<uint16_t>(id), string_literal("the string"), start.pos};
            // The list holds the strings of all blocks read so far, so an id repeated in a later
            // STRINGTABLE is found too. It is still in script order here, hence the plain search.
            for (const StringDef& earlier : result_.strings) {
                if (earlier.id == entry.id) {
                    throw RcError(start.pos, "string id " + std::to_string(id) +
                                                 " is defined twice (first at line " +
                                                 std::to_string(earlier.pos.line) + ")");
                }
            }
            result_.strings.push_back(std::move(entry));
        }
    }

    // Reads the two numbers and drops them; the result has no field for a language.
    void language() {
        evaluate(cursor_, UnknownNames::Error);
        comma();
        evaluate(cursor_, UnknownNames::Error);
    }

    void add_dialog(DialogDef dialog) {
        for (const DialogDef& earlier : result_.dialogs) {
            // An empty name means a numbered dialog. Named dialogs have the number 0 and numbered
            // ones an empty name, so the two kinds cannot match each other: dialog 5 compares only
            // against numbers, and a named dialog only against names, without regard to case.
            bool same = dialog.name.empty() ? earlier.numeric_id == dialog.numeric_id
                                            : equals_ignoring_case(earlier.name, dialog.name);
            if (same) {
                throw RcError(dialog.pos, "dialog '" + dialog_label(dialog) +
                                              "' is defined twice (first at line " +
                                              std::to_string(earlier.pos.line) + ")");
            }
        }
        result_.dialogs.push_back(std::move(dialog));
    }

    void open_block(const std::string& what) {
        if (cursor_.accept_keyword("BEGIN") || cursor_.accept("{")) return;
        throw RcError(cursor_.peek().pos,
                      "expected BEGIN to open " + what + ", found " + describe(cursor_.peek()));
    }

    // True when the block ends here; an end of file instead is a missing END.
    bool close_block(const SourcePos& opened, const std::string& what) {
        // Consumes the closing token. On false the cursor has not moved, and the caller reads the
        // next entry from the same token.
        if (cursor_.accept_keyword("END") || cursor_.accept("}")) return true;
        // Tested here so that the message can name the line where the block began, instead of
        // complaining about the entry that the caller would try to read next.
        if (cursor_.at_end()) {
            throw RcError(cursor_.peek().pos, "missing END of " + what + " begun at line " +
                                                  std::to_string(opened.line));
        }
        return false;
    }

    // Memory flags of 16-bit resources: accepted and of no meaning here.
    void skip_memory_options() {
        static constexpr std::string_view kFlags[] = {
            "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL", "DISCARDABLE"};
        // Each round takes at most one flag, and the loop ends with a round that takes none, so
        // flags may come in any order and number.
        for (bool skipped = true; skipped;) {
            skipped = false;
            for (std::string_view flag : kFlags) skipped = skipped || cursor_.accept_keyword(flag);
        }
    }

    // Reads a signed 16-bit number, also for the font size; the text given is used only in the
    // message. The range is checked before narrowing, so 40000 is an error and does not turn
    // negative.
    int16_t coordinate(const std::string& what) {
        const Token& start = cursor_.peek();
        int64_t value = evaluate(cursor_, UnknownNames::Error);
        if (value < -32768 || value > 32767) throw RcError(start.pos, what + " out of range");
        return static_cast<int16_t>(value);
    }

    // Control ids are 16 bits wide; -1 and 65535 are the same id.
    int16_t control_id() {
        const Token& start = cursor_.peek();
        int64_t value = evaluate(cursor_, UnknownNames::Error);
        if (value < -32768 || value > 0xFFFF) throw RcError(start.pos, "control id out of range");
        // Ids above 32767 keep their bit pattern and turn negative: 65535 is stored as -1 and
        // 40000 as -25536.
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    }

    std::string class_name() {
        const Token& token = cursor_.next();
        // The class may be quoted or a bare word. Lower case makes "BUTTON" equal to the spelling
        // in the shorthand table.
        if ((token.kind == TokenKind::String || token.kind == TokenKind::Identifier) &&
            !token.text.empty()) {
            return lower_case(token.text);
        }
        throw RcError(token.pos, "expected a class name, found " + describe(token));
    }

    std::string string_literal(const std::string& what) {
        const Token& token = cursor_.next();
        if (token.kind == TokenKind::String) return token.text;
        // The lexer keeps a wide string as Other with its source spelling, so the L and quote in
        // front tell it from other stray tokens.
        if (token.kind == TokenKind::Other && token.text.rfind("L\"", 0) == 0) {
            throw RcError(token.pos, "wide strings are not supported");
        }
        throw RcError(token.pos, "expected " + what + " as a string, found " + describe(token));
    }

    void comma() {
        const Token& token = cursor_.next();
        if (!token.is_punct(","))
            throw RcError(token.pos, "expected ',', found " + describe(token));
    }

    TokenCursor cursor_;
    ResourceScript result_;
};

}  // namespace

// The parser lives only for this call, while the script is still there for its cursor to refer to.
ResourceScript parse_script(const PreprocessedScript& script) { return Parser(script).parse(); }

}  // namespace tav::rc
