// The resource compiler: statements and their default styles, expressions, strings, names,
// the preprocessor subset, and errors reported as FILE:LINE by the tavelo-rc binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "rc/compiler.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tav::rc::ResourceScript;

// A few declarations in the form of the platform's windows header, enough for the scripts here.
constexpr const char* kWindowsHeader = R"(#ifndef FAKE_WINDOWS_H
#define FAKE_WINDOWS_H
#include <cstdint>
typedef uint16_t WORD;
#define LOWORD(l) ((WORD)((l) & 0xFFFF))
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define BS_GROUPBOX 0x07L
#define ES_PASSWORD 0x0020L
#define IDOK 1
struct POINT { int16_t x, y; };
#endif
)";

// Each test gets a temporary directory of its own, which holds the windows header and whatever
// scripts and includes the test writes. The directory is the only state that the helpers share, so
// they can be const and still write files.
class RcScript : public testing::Test {
protected:
    void SetUp() override { write("windows.h", kWindowsHeader); }

    std::string path(const std::string& name) const { return dir_.file(name).string(); }
    void write(const std::string& name, const std::string& text) const { dir_.write(name, text); }

    // Writes the text over the previous test.rc, so a test may compile many scripts in turn. The
    // path in braces is the file that stands for <windows.h>; a script that doesn't include it
    // sees none of the WS_ names.
    ResourceScript compile(const std::string& text) const {
        write("test.rc", text);
        return tav::rc::compile_file(path("test.rc"), {path("windows.h")});
    }

    // The first error of a script, as "LINE: message".
    std::string error_of(const std::string& text) const {
        // Only RcError is turned into text; another exception passes through and fails the test.
        // The line is counted in the file where the error lies, which may be an included one, and
        // the file's name is left out. "no error" begins with no number, so it can't match an
        // expected error by accident.
        try {
            compile(text);
        } catch (const tav::rc::RcError& error) {
            return std::to_string(error.pos().line) + ": " + error.what();
        }
        return "no error";
    }

    tav::testing::TempDir dir_;
};

// A dialog with one control statement; the compiled control.
tav::rc::ControlDef only_control(const ResourceScript& script) {
    // These checks don't stop the function, so the accesses below use at(), which throws on an
    // empty list where operator[] would be undefined. The control is returned by value because
    // callers pass a temporary script that is gone after the call.
    EXPECT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs.at(0).controls.size(), 1u);
    return script.dialogs.at(0).controls.at(0);
}

std::string dialog_with(const std::string& statement) {
    return "#include <windows.h>\nD DIALOG 0, 0, 100, 50\nSTYLE WS_POPUP\nBEGIN\n    " + statement +
           "\nEND\n";
}

TEST_F(RcScript, ShorthandStatementsGetTheirDefaultClassAndStyle) {
    struct Case {
        const char* statement;
        const char* cls;
        const char* text;
        uint32_t style;
    };
    // The expected styles are sums of the header's bits. EDITTEXT starts from WS_CHILD,
    // WS_VISIBLE, WS_BORDER and WS_TABSTOP, 0x50810000; ES_PASSWORD adds 0x20 and WS_DISABLED
    // 0x08000000, which gives 0x58810020. For DEFPUSHBUTTON, NOT WS_TABSTOP clears 0x10000 from
    // 0x50010001 and WS_GROUP sets 0x20000, which gives 0x50020001. The last 0 in the PUSHBUTTON
    // row is an extended style, accepted because it is zero.
    const Case cases[] = {
        {"LTEXT \"a\", 5, 1, 2, 3, 4", "static", "a", 0x50020000},
        {"CTEXT \"a\", 5, 1, 2, 3, 4", "static", "a", 0x50020001},
        {"RTEXT \"a\", 5, 1, 2, 3, 4", "static", "a", 0x50020002},
        {"PUSHBUTTON \"a\", 5, 1, 2, 3, 4", "button", "a", 0x50010000},
        {"DEFPUSHBUTTON \"a\", 5, 1, 2, 3, 4", "button", "a", 0x50010001},
        {"CHECKBOX \"a\", 5, 1, 2, 3, 4", "button", "a", 0x50010002},
        {"AUTOCHECKBOX \"a\", 5, 1, 2, 3, 4", "button", "a", 0x50010003},
        {"GROUPBOX \"a\", 5, 1, 2, 3, 4", "button", "a", 0x50000007},
        {"EDITTEXT 5, 1, 2, 3, 4", "edit", "", 0x50810000},
        {"SCROLLBAR 5, 1, 2, 3, 4", "scrollbar", "", 0x50000000},
        // A given style adds to the defaults; NOT takes a default away.
        {"EDITTEXT 5, 1, 2, 3, 4, ES_PASSWORD | WS_DISABLED", "edit", "", 0x58810020},
        {"DEFPUSHBUTTON \"a\", 5, 1, 2, 3, 4, NOT WS_TABSTOP | WS_GROUP", "button", "a",
         0x50020001},
        {"PUSHBUTTON \"a\", 5, 1, 2, 3, 4, NOT WS_VISIBLE, 0", "button", "a", 0x40010000},
        // CONTROL takes the class as written, lower-cased, and adds WS_CHILD | WS_VISIBLE.
        {"CONTROL \"a\", 5, \"Button\", BS_GROUPBOX, 1, 2, 3, 4", "button", "a", 0x50000007},
        {"control \"a\", 5, EDIT, NOT WS_VISIBLE, 1, 2, 3, 4", "edit", "a", 0x40000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        tav::rc::ControlDef control = only_control(compile(dialog_with(c.statement)));
        EXPECT_EQ(control.cls, c.cls);
        EXPECT_EQ(control.text, c.text);
        EXPECT_EQ(control.style, c.style);
        // All rows use the same five different numbers, so a mixed-up field shows at once, also
        // for CONTROL, whose class and style stand between the id and the position.
        EXPECT_EQ(control.id, 5);
        EXPECT_EQ(control.x, 1);
        EXPECT_EQ(control.y, 2);
        EXPECT_EQ(control.cx, 3);
        EXPECT_EQ(control.cy, 4);
    }
}

TEST_F(RcScript, ExpressionsComputeIn32Bits) {
    // The macros build on each other to test nested expansion: NEXT becomes ((0x100 | 2) + 1),
    // which is 0x103.
    write("ids.h", "#define BASE 0x100\n#define PAIR (BASE | 2)\n#define NEXT (PAIR + 1)\n");
    struct Case {
        const char* expression;
        uint32_t value;
    };
    // Operators of equal rank go from left to right: 17 / 5 % 2 is 3 % 2, so 1. A leading 0 means
    // octal, so 010 is 8, and 0xFFFFFFFF + 2 wraps to 1. NOT clears its bits from what was
    // gathered before it: WS_CAPTION, 0x00C00000, contains WS_BORDER, 0x00800000, so 0x00400000 of
    // it stays beside WS_POPUP.
    const Case cases[] = {
        {"0x10 | 1", 0x11},
        {"(1 << 4) + 2", 18},
        {"10 - 3 * 2", 4},
        {"17 / 5 % 2", 1},
        {"~0x0001L & 0xFFU", 0xFE},
        {"-1", 0xFFFFFFFF},
        {"0x80000000L | 010", 0x80000008},
        {"0xFFFFFFFF + 2", 1},
        {"NEXT", 0x103},
        {"WS_POPUP | WS_CAPTION | NOT WS_BORDER", 0x80400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // With a FONT, so that DS_SETFONT (0x40) is set whatever the value.
        ResourceScript script = compile(
            "#include <windows.h>\n#include \"ids.h\"\n"
            "D DIALOG 0, 0, 1, 1\nFONT 8, \"f\"\nSTYLE " +
            std::string(c.expression) + "\nBEGIN\nEND\n");
        ASSERT_EQ(script.dialogs.size(), 1u);
        // STYLE follows FONT in this script, so the font's bit must also survive a STYLE statement
        // that comes later.
        EXPECT_EQ(script.dialogs[0].style, c.value | 0x40u);
    }
}

TEST_F(RcScript, DialogStyleIsTakenAsGivenOrDefaulted) {
    // The four dialogs differ in which of CAPTION, STYLE and FONT they have. GIVEN puts CAPTION
    // before STYLE, to show that the caption's style bits don't stay once a style is given. The
    // last one uses braces in place of BEGIN and END.
    ResourceScript script = compile(
        "#include <windows.h>\n"
        "PLAIN DIALOG 1, 2, 3, 4\nBEGIN\nEND\n"
        "TITLED DIALOG 1, 2, 3, 4\nCAPTION \"T\"\nBEGIN\nEND\n"
        "GIVEN DIALOG 1, 2, 3, 4\nCAPTION \"T\"\nSTYLE WS_POPUP\nBEGIN\nEND\n"
        "FONTED DIALOG 1, 2, 3, 4\nSTYLE WS_POPUP\nFONT 8, \"MS Sans Serif\"\n{\n}\n");
    ASSERT_EQ(script.dialogs.size(), 4u);
    EXPECT_EQ(script.dialogs[0].style, 0x80880000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU
    EXPECT_EQ(script.dialogs[1].style, 0x80C80000u);  // and WS_CAPTION for the caption
    EXPECT_EQ(script.dialogs[2].style, 0x80000000u);  // nothing added to a given STYLE
    EXPECT_EQ(script.dialogs[3].style, 0x80000040u);  // but DS_SETFONT for a FONT
    EXPECT_TRUE(script.dialogs[3].has_font);
    EXPECT_EQ(script.dialogs[3].font_points, 8);
    EXPECT_EQ(script.dialogs[3].font_name, "MS Sans Serif");
    EXPECT_FALSE(script.dialogs[2].has_font);
    // The caption's text is kept even though the given style has no WS_CAPTION.
    EXPECT_EQ(script.dialogs[2].caption, "T");
}

TEST_F(RcScript, StringsDecodeEscapesAndKeepCodePageBytes) {
    // The ids are written as 3, 1, 2 to test the sorting, and id 1 has no comma before its string,
    // which is allowed. A doubled quote stands for one quote, \101 is octal for A, \x42 is
    // hexadecimal for B, and the unknown \q keeps its backslash.
    ResourceScript script = compile(
        "STRINGTABLE\nBEGIN\n"
        "    3, \"say \"\"hi\"\"\"\n"
        "    1 \"tab\\there\\nnew \\\\ \\\" \\101\\x42 \\q\"\n"
        "    2, \"caf\xE9 & \x80\"\n"
        "END\n");
    ASSERT_EQ(script.strings.size(), 3u);  // kept in order of id
    EXPECT_EQ(script.strings[0].text, "tab\there\nnew \\ \" AB \\q");
    EXPECT_EQ(script.strings[1].text, "caf\xE9 & \x80");
    EXPECT_EQ(script.strings[2].text, "say \"hi\"");
    // Bytes outside printable ASCII come out as octal escapes of three digits: 0xE9 is 351 and the
    // newline 012. Three digits are the most that C++ reads for an octal escape, so a digit that
    // follows in the text can't be taken into it.
    EXPECT_EQ(tav::rc::cpp_string_literal("caf\xE9 \"q\" \\ \n"), R"("caf\351 \"q\" \\ \012")");
}

TEST_F(RcScript, NamesAreNamedOrNumeric) {
    ResourceScript script = compile(
        "#define DLG_NUMBERED 300\n"
        "Dlg_Named DIALOG 0, 0, 1, 1 BEGIN END\n"
        "\"QUOTED\" DIALOG 0, 0, 1, 1 BEGIN END\n"
        "DLG_NUMBERED DIALOG 0, 0, 1, 1 BEGIN END\n"
        "7 DIALOG 0, 0, 1, 1 BEGIN END\n");
    // A name that is a macro is replaced by its value, so DLG_NUMBERED becomes the number 300,
    // while an identifier without a macro stays a name in the letter case written.
    ASSERT_EQ(script.dialogs.size(), 4u);
    EXPECT_EQ(script.dialogs[0].name, "Dlg_Named");
    EXPECT_EQ(script.dialogs[1].name, "QUOTED");
    EXPECT_EQ(script.dialogs[2].name, "");
    EXPECT_EQ(script.dialogs[2].numeric_id, 300);
    EXPECT_EQ(script.dialogs[3].numeric_id, 7);
    // In the generated table a named dialog has the number 0 and a numbered one a null name, so a
    // reader can tell the two apart. With no strings in the script, the string list is a null
    // pointer with the count 0.
    std::string source = tav::rc::generate_table(script, "table", "test.rc");
    EXPECT_NE(source.find("{\"Dlg_Named\", 0, "), std::string::npos) << source;
    EXPECT_NE(source.find("{nullptr, 300, "), std::string::npos) << source;
    EXPECT_NE(source.find("const tav::res::ResourceTable table = {rc_dialogs, 4, nullptr, 0};"),
              std::string::npos)
        << source;
}

TEST_F(RcScript, PreprocessorFollowsConditionalsIncludesAndComments) {
    write("inc/ids.h",
          "#pragma once\n"
          "#include \"more.h\"  /* found beside ids.h */\n"
          "int not_for_rc(void);\n"
          "#define LONG_ONE (1 + \\\n  2)\n"
          "#define SQUARE(x) ((x) * (x))\n");
    // This file lies in inc, not beside test.rc, so it is found only if a quoted include is
    // searched from the directory of the file that names it.
    write("inc/more.h", "#define FROM_MORE 40\n");
    // RC_INVOKED is defined without any #define here, so PICK is 1. The first #if fails and its
    // #elif holds, since FROM_MORE is 40; within that, #ifndef fails and #elif 1 sets INNER. Both
    // #error lines and the unknown directive lie in skipped regions and must do nothing.
    ResourceScript script = compile(
        "#include \"inc/ids.h\"\n"
        "#ifdef RC_INVOKED\n"
        "#define PICK 1\n"
        "#else\n"
        "#define PICK 2\n"
        "#endif\n"
        "#if defined(NOT_DEFINED) || 0\n"
        "#error not this\n"
        "#elif !defined NOT_DEFINED && FROM_MORE > 39\n"
        "#  ifndef FROM_MORE\n"
        "#    error nor this\n"
        "#  elif 1\n"
        "#    define INNER 0\n"
        "#  endif\n"
        "#else\n"
        "#unknown in a skipped region\n"
        "#endif\n"
        "STRINGTABLE BEGIN // the ids, one by one\n"
        "    PICK, \"a\" /* a comment that\n"
        "    spans lines */ LONG_ONE, \"b // c\"\n"
        "    FROM_MORE + INNER \"d\"\n"
        "END\n");
    ASSERT_EQ(script.strings.size(), 3u);
    EXPECT_EQ(script.strings[0].id, 1);
    // LONG_ONE is continued over a line end by a backslash and still gives 1 + 2.
    EXPECT_EQ(script.strings[1].id, 3);
    EXPECT_EQ(script.strings[1].text, "b // c");
    EXPECT_EQ(script.strings[1].pos.line, 20);  // after the comment that spans lines
    // FROM_MORE + INNER is 40 + 0; the expression ends where the string begins, without a comma.
    EXPECT_EQ(script.strings[2].id, 40);
}

TEST_F(RcScript, ErrorsNameTheLineAndTheCause) {
    write("broken.h", "#define FINE 1\n#if 1\n");
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"#include <stdio.h>\n",
         "1: cannot include <stdio.h>: the only system header is <windows.h>"},
        {"\n#include \"missing.h\"\n", "2: cannot open '"},
        {"#include \"broken.h\"\n", "2: #if without #endif"},
        {"#if 1\n#else\n#else\n#endif\n", "3: #else after #else"},
        {"#endif\n", "1: #endif without #if"},
        {"#include <windows.h>\nA DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP\n  | LOWORD(3)\nBEGIN END\n",
         "4: function-like macro 'LOWORD' cannot be used here"},
        {"A DIALOG 0, 0, 1, 1\nCLASS \"x\"\nBEGIN END\n", "2: CLASS is not supported in a dialog"},
        {"A DIALOGEX 0, 0, 1, 1\nBEGIN END\n", "1: DIALOGEX is not supported: use DIALOG"},
        {"A MENU\nBEGIN END\n", "1: unsupported resource type 'MENU'"},
        {"A DIALOG 0, 0, 1, 1\nSTYLE 0x40\nBEGIN END\n",
         "1: dialog 'A' has the DS_SETFONT style but no FONT statement"},
        {"A DIALOG 0, 0, 1 1\n", "1: expected ',', found 1"},
        {"A DIALOG 0, 0, 40000, 1\n", "1: width out of range"},
        {"A DIALOG 0,0,1,1 BEGIN END\na dialog 0,0,1,1 BEGIN END\n",
         "2: dialog 'a' is defined twice (first at line 1)"},
        {"STRINGTABLE BEGIN 1 \"a\"\n 1 \"b\" END\n",
         "2: string id 1 is defined twice (first at line 1)"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\nCONTROL \"a\", 1, \"button\", 0, 1, 2, 3, 4, 0x200\nEND\n",
         "2: extended styles are not supported"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\nLTEXT L\"wide\", 1, 2, 3, 4, 5\nEND\n",
         "2: wide strings are not supported"},
        {"STRINGTABLE BEGIN 1 \"a\\0b\" END\n", "1: a string may not contain a NUL byte"},
        {"STRINGTABLE BEGIN 1 / 0 \"a\" END\n", "1: division by zero"},
        {"\n/* never closed\n", "2: unterminated comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // With 0 as the start, rfind matches only at the beginning, so an expected text may be
        // just the first part of the message. The missing.h row needs this, since its message goes
        // on with a path in the temporary directory.
        EXPECT_EQ(error_of(c.script).rfind(c.error, 0), 0u) << error_of(c.script);
    }
}

// The binary's contract: FILE:LINE: error: message on stderr, exit status 1, and no output
// file, not even one left from an earlier run.
class RcBinary : public RcScript {
protected:
    struct Run {
        int status;
        std::string errors;
        bool output_exists;
    };

    // The stale out.cpp is written before each run, so a missing file afterwards means that the
    // binary removed it. The paths are quoted for the shell, and stderr goes to a file because
    // std::system gives back only a status.
    Run run(const std::string& script) const {
        write("script.rc", script);
        write("out.cpp", "stale output of an earlier run\n");
        std::string command = std::string("'") + TAVELO_RC_BINARY + "' --windows-header '" +
                              path("windows.h") + "' --table table -o '" + path("out.cpp") + "' '" +
                              path("script.rc") + "' 2> '" + path("errors.txt") + "'";
        int status = std::system(command.c_str());
        std::ifstream errors(path("errors.txt"));
        std::stringstream text;
        text << errors.rdbuf();
        // std::system returns a wait status, not the exit code, which has to be taken out of it;
        // -1 stands for a binary that did not exit by itself.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str(),
                fs::exists(path("out.cpp"))};
    }
};

TEST_F(RcBinary, ReportsErrorsAsFileAndLineAndLeavesNoOutput) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"A DIALOG 0, 0, 1, 1\nCAPTION \"never closed\nBEGIN END\n", 2, "unterminated string"},
        {"#include <windows.h>\nA DIALOG 0, 0, 1, 1\nBEGIN\n  CONTROL \"a\", ID_NOPE, \"button\", "
         "WS_CHILD, 1, 2, 3, 4\nEND\n",
         4, "unknown identifier 'ID_NOPE'"},
        {"A DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 1, 2, 3, 4, 5\n\n", 3,
         "missing END of dialog 'A' begun at line 1"},
        {"A DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 1, 2, 3, 4, 5\n  LISTVIEW \"b\"\nEND\n", 4,
         "unknown statement 'LISTVIEW'"},
        {"/* a comment\n   over lines */\nBOGUS\n", 3, "unknown statement 'BOGUS'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Run result = run(c.script);
        EXPECT_EQ(result.status, 1);
        // The whole of stderr is compared, so one error must be reported and nothing after it.
        EXPECT_EQ(result.errors, path("script.rc") + ":" + std::to_string(c.line) +
                                     ": error: " + c.message + "\n");
        EXPECT_FALSE(result.output_exists);
    }
}

TEST_F(RcBinary, WritesTheSameTableForTheSameScript) {
    const char* script = "STRINGTABLE BEGIN 1, \"one\" END\n";
    // A failed run has to stop the test here, before the file is read.
    ASSERT_EQ(run(script).status, 0);
    std::ifstream first_file(path("out.cpp"));
    std::stringstream first;
    first << first_file.rdbuf();
    EXPECT_NE(
        first.str().find("const tav::res::ResourceTable table = {nullptr, 0, rc_strings, 1};"),
        std::string::npos)
        << first.str();
    // run() puts the stale text back first, so the second reading sees what this run wrote, not
    // what the first one left.
    ASSERT_EQ(run(script).status, 0);
    std::ifstream second(path("out.cpp"));
    std::stringstream again;
    again << second.rdbuf();
    EXPECT_EQ(first.str(), again.str());
}

TEST_F(RcBinary, RefusesIncompleteCommandLines) {
    std::string base = std::string("'") + TAVELO_RC_BINARY + "'";
    // In turn: no arguments, no --table, a table name that can't be a C++ identifier because it
    // begins with a digit, and an unknown option.
    for (const char* arguments :
         {"", " -o x.cpp in.rc", " --table 1bad -o x.cpp in.rc", " --bogus"}) {
        SCOPED_TRACE(arguments);
        int status = std::system((base + arguments + " 2> /dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    }
}

}  // namespace
