// Every command of the headless display's script is described in --help and in tavelo(6): a
// line of each kind that the parser takes, with its command word looked up in both texts.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "display/headless/headless_script.h"
#include "options.h"
#include "support/temp_dir.h"

namespace tav::launcher {
namespace {

using Kind = display::headless::Command::Kind;

struct ScriptLine {
    const char* line;
    Kind kind;
};

// One line of each kind, the last kind (Dump) included.
const ScriptLine kLines[] = {
    {"wait 10", Kind::Wait},         {"key Enter", Kind::Key},
    {"type abc", Kind::Type},        {"move 1 2", Kind::Move},
    {"click 1 2", Kind::Click},      {"click #1", Kind::ClickControl},
    {"drag 1 2 3 4", Kind::Drag},    {"press 1 2", Kind::Press},
    {"release 1 2", Kind::Release},  {"focus-lost", Kind::FocusLost},
    {"focus-back", Kind::FocusBack}, {"snapshot a.png", Kind::Snapshot},
    {"dump a.json", Kind::Dump},
};

// The words of the command column: in --help the start of each indented line of the script
// commands, up to the two blanks before its description; in the manual page the .BI and .BR
// lines of SCRIPT COMMANDS, with the font escapes and "\\-" undone.
std::set<std::string> words(std::string_view text) {
    std::set<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '"' || c == '\n') {
            if (!word.empty()) out.insert(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.insert(word);
    return out;
}

std::set<std::string> help_commands() {
    const std::string help = usage_text();
    std::set<std::string> out;
    size_t at = help.find("Script commands");
    while (at != std::string::npos) {
        const size_t end = help.find('\n', at + 1);
        if (end == std::string::npos) break;
        std::string_view line(help.data() + at + 1, end - at - 1);
        at = end;
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] < 'a' || line[2] > 'z') continue;
        std::set<std::string> column = words(line.substr(0, line.find("  ", 2)));
        out.insert(column.begin(), column.end());
    }
    return out;
}

std::set<std::string> page_commands() {
    std::string page = testing::read_file(TAVELO_SOURCE_DIR "/packaging/tavelo.6.in");
    const size_t start = page.find(".SH SCRIPT COMMANDS");
    page = page.substr(start, page.find(".SH ", start + 1) - start);
    std::string plain;
    for (size_t i = 0; i < page.size(); ++i) {
        if (page.compare(i, 2, "\\-") == 0) {
            plain += '-';
            ++i;
        } else if (page.compare(i, 2, "\\f") == 0) {
            plain += ' ';
            i += 2;
        } else {
            plain += page[i];
        }
    }
    std::set<std::string> out;
    for (const char* macro : {"\n.BI ", "\n.BR "}) {
        for (size_t at = plain.find(macro); at != std::string::npos;
             at = plain.find(macro, at + 1)) {
            const size_t end = plain.find('\n', at + 1);
            std::set<std::string> line = words(plain.substr(at + 5, end - at - 5));
            out.insert(line.begin(), line.end());
        }
    }
    return out;
}

TEST(ScriptCommands, EveryKindIsInTheHelpAndTheManualPage) {
    const std::set<std::string> help = help_commands();
    const std::set<std::string> page = page_commands();
    std::set<Kind> kinds;
    for (const ScriptLine& row : kLines) {
        display::headless::Command command;
        std::string error;
        ASSERT_TRUE(display::headless::parse_command(row.line, &command, &error))
            << row.line << ": " << error;
        EXPECT_EQ(command.kind, row.kind) << row.line;
        kinds.insert(command.kind);
        const std::string_view line(row.line);
        const std::string word(line.substr(0, line.find(' ')));
        EXPECT_EQ(help.count(word), 1u) << word << " is not among --help's script commands";
        EXPECT_EQ(page.count(word), 1u) << word << " is not among tavelo(6)'s script commands";
    }
    EXPECT_EQ(kinds.size(), static_cast<size_t>(Kind::Dump) + 1) << "a kind has no line here";
}

}  // namespace
}  // namespace tav::launcher
