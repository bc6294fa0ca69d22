// The headless display's script reader: each command, the faulty lines and their numbers.
#include <gtest/gtest.h>

#include "display/headless/headless_script.h"
#include "support/temp_dir.h"
#include "winapi.h"

namespace tav::display::headless {
namespace {

using Kind = Command::Kind;

// Returns the command by value, so a test can check a single field in one expression. A refused
// line fails the test with the reader's own reason.
Command parsed(const std::string& line) {
    Command command;
    std::string error;
    EXPECT_TRUE(parse_command(line, &command, &error)) << line << ": " << error;
    return command;
}

// The counterpart of parsed(): the line must be refused, and the reason is returned for
// comparison.
std::string refusal(const std::string& line) {
    Command command;
    std::string error;
    EXPECT_FALSE(parse_command(line, &command, &error)) << line;
    return error;
}

TEST(HeadlessScript, ParsesEveryCommand) {
    Command c = parsed("wait 10000");
    EXPECT_EQ(c.kind, Kind::Wait);
    EXPECT_EQ(c.ms, 10000u);
    // Blanks before the command are skipped, and a wait of zero is allowed.
    EXPECT_EQ(parsed("  wait 0").ms, 0u);

    c = parsed("key Alt+S");
    EXPECT_EQ(c.kind, Kind::Key);
    EXPECT_EQ(c.key.vk, 'S');
    EXPECT_EQ(c.key.modifiers, kAlt);

    c = parsed("move 10 -3");
    // Coordinates may be negative, unlike the milliseconds of wait.
    EXPECT_EQ(c.kind, Kind::Move);
    EXPECT_EQ(c.x, 10);
    EXPECT_EQ(c.y, -3);

    c = parsed("click 5 6");
    EXPECT_EQ(c.kind, Kind::Click);
    // Without a third word the click uses the left button.
    EXPECT_EQ(c.button, kLeft);
    EXPECT_EQ(parsed("click 5 6 right").button, kRight);
    EXPECT_EQ(parsed("click 5 6 middle").button, kMiddle);

    // A # before the number selects a control by its id instead of a position, and gives a command
    // kind of its own.
    c = parsed("click #201");
    EXPECT_EQ(c.kind, Kind::ClickControl);
    EXPECT_EQ(c.control_id, 201);

    c = parsed("drag 1 2 3 4");
    EXPECT_EQ(c.kind, Kind::Drag);
    // The first pair of numbers goes to x and y, the second to x2 and y2.
    EXPECT_EQ((std::vector<int>{c.x, c.y, c.x2, c.y2}), (std::vector<int>{1, 2, 3, 4}));
    c = parsed("press 7 8");
    EXPECT_EQ(c.kind, Kind::Press);
    EXPECT_EQ((std::vector<int>{c.x, c.y}), (std::vector<int>{7, 8}));
    EXPECT_EQ(parsed("release 7 8").kind, Kind::Release);

    EXPECT_EQ(parsed("focus-lost").kind, Kind::FocusLost);
    EXPECT_EQ(parsed("focus-back").kind, Kind::FocusBack);

    // Blanks around a file name are dropped and those inside it are kept, so a name may hold
    // spaces without quotes.
    c = parsed("snapshot  shots/first picture.png ");
    EXPECT_EQ(c.kind, Kind::Snapshot);
    EXPECT_EQ(c.text, "shots/first picture.png");
    c = parsed("dump out.json");
    EXPECT_EQ(c.kind, Kind::Dump);
    EXPECT_EQ(c.text, "out.json");
}

TEST(HeadlessScript, TypeTakesTheRestOfTheLineAsAnsi) {
    EXPECT_EQ(parsed("type hello world").text, "hello world");
    // One blank separates the command; further blanks are typed.
    EXPECT_EQ(parsed("type  two ").text, " two ");
    // UTF-8 in the script becomes code page 1252.
    EXPECT_EQ(parsed("type caf\xC3\xA9 \xE2\x82\xAC").text, "caf\xE9 \x80");
    // Text that is not UTF-8 is taken as ANSI already.
    EXPECT_EQ(parsed("type caf\xE9").text, "caf\xE9");
}

TEST(HeadlessScript, RefusesFaultyLinesWithAReason) {
    // A wrong number of words gets the usage text, while a word that is present but unreadable is
    // quoted: "wait 1 2" gives the first form, "wait 10ms" the second. A number too large for its
    // type is refused rather than wrapped, and command names must match in letter case.
    const struct {
        // Some lines are built at run time: the one of a million bytes is repeated only up to 160
        // characters, followed by its full length.
        std::string line;
        std::string reason;
    } cases[] = {
        {"bogus 1", "unknown command 'bogus'"},
        // What the line holds is repeated escaped, and cut when long.
        {"\x1B[2J\x7F\\'", "unknown command '\\x1B[2J\\x7F\\\\\\''"},
        {std::string(1'000'000, 'z'),
         "unknown command '" + std::string(160, 'z') + "...' (1000000 bytes)"},
        {"Wait 10", "unknown command 'Wait'"},
        {"wait", "wait needs a whole number of milliseconds"},
        {"wait -5", "wait needs a whole number of milliseconds, not '-5'"},
        {"wait 1.5", "wait needs a whole number of milliseconds, not '1.5'"},
        {"wait +5", "wait needs a whole number of milliseconds, not '+5'"},
        {"wait 10ms", "wait needs a whole number of milliseconds, not '10ms'"},
        {"wait 99999999999999999999",
         "wait needs a whole number of milliseconds, not "
         "'99999999999999999999'"},
        {"wait 1 2", "wait needs a whole number of milliseconds"},
        {"key", "key needs one key name, such as Enter or Alt+S"},
        {"key Hyper+a", "unknown key 'Hyper+a'"},
        {"key F13", "unknown key 'F13'"},
        {"key Shift+", "unknown key 'Shift+'"},
        {"key a b", "key needs one key name, such as Enter or Alt+S"},
        {"type", "type needs text"},
        {"type \xE4\xB8\xAD", "type: a character of the text has no ANSI code"},
        {"type a\x01z", "type: the text holds a control character"},
        {"move 1", "move needs X Y"},
        {"move 1 y", "bad coordinate 'y'"},
        {"move 0x10 1", "bad coordinate '0x10'"},
        {"click 1 2 left extra", "click needs X Y [left|right|middle] or #ID"},
        {"click 1 2 double", "unknown button 'double' (left, right or middle)"},
        {"click #abc", "bad control id '#abc'"},
        {"click #", "click needs X Y [left|right|middle] or #ID"},
        {"drag 1 2 3", "drag needs X1 Y1 X2 Y2"},
        {"press 1", "press needs X Y"},
        {"focus-lost now", "focus-lost takes nothing after it"},
        {"snapshot", "snapshot needs a file name"},
        {"dump   ", "dump needs a file name"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.line), c.reason) << c.line;
}

TEST(HeadlessScript, NeverRepeatsTypedText) {
    // A typed line may hold a password; its reasons name no character of it.
    const std::string reason = refusal("type secret\x02");
    // The control character at the end makes the reader refuse the line, so there is a reason to
    // search. Other commands do quote their faulty word.
    EXPECT_EQ(reason.find("secret"), std::string::npos);
}

// The same script loaded whole (a file) and read from a stream a line at a time (a pipe).
TEST(HeadlessScript, SkipsCommentsAndBlankLinesAndCountsLines) {
    // Counted from 1, the comment and blank lines are 1 to 4 and 7, so the commands stand on 5, 6
    // and 9 and the faulty line on 8. Both kinds of line ending occur, and the last line has none.
    const std::string text =
        "# a comment\n\n   \t\n  # indented comment\r\nwait 5\r\nkey Enter\n\nbad line\nwait 1";
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "loaded");
        Script script;
        // fmemopen takes a writable buffer and reads from it directly, so this copy must live
        // until the stream is closed.
        std::string copy = text;
        FILE* stream = streamed ? fmemopen(copy.data(), copy.size(), "r") : nullptr;
        if (streamed) script.stream(stream, "standard input");
        else script.load(text);
        Command command;
        std::string error;
        ASSERT_EQ(script.next(&command, &error), Script::Next::Command);
        EXPECT_EQ(command.kind, Kind::Wait);
        EXPECT_EQ(script.line_number(), 5);
        ASSERT_EQ(script.next(&command, &error), Script::Next::Command);
        EXPECT_EQ(command.key.vk, VK_RETURN);
        EXPECT_EQ(script.line_number(), 6);
        if (streamed) {
            // The first six lines take 12 + 1 + 5 + 22 + 8 + 10 = 58 bytes. On a pipe, reading
            // further could block while the next command has yet to be sent, and would hold back
            // the one just read.
            EXPECT_EQ(std::ftell(stream), 58) << "nothing read beyond the line";
        }
        // A faulty line is used up by the error, so the next call goes on with the line after it.
        ASSERT_EQ(script.next(&command, &error), Script::Next::Error);
        EXPECT_EQ(script.line_number(), 8);
        EXPECT_EQ(error, "unknown command 'bad'");
        // A last line without its newline is read too.
        ASSERT_EQ(script.next(&command, &error), Script::Next::Command);
        EXPECT_EQ(script.line_number(), 9);
        EXPECT_EQ(script.next(&command, &error), Script::Next::End);
        // The end is reported again on a further call, so asking once too often does no harm.
        EXPECT_EQ(script.next(&command, &error), Script::Next::End);
        // The test opened the stream and closes it itself, after the script's last use of it.
        if (stream) std::fclose(stream);
    }
}

TEST(HeadlessScript, NamesAStreamThatCannotBeRead) {
    testing::TempDir dir;
    // On Linux a directory can be opened for reading, but the first read from it fails. That gives
    // a stream whose fault shows only once the script asks for a line.
    FILE* directory = std::fopen(dir.path().c_str(), "r");
    ASSERT_NE(directory, nullptr);
    Script script;
    script.stream(directory, "standard input");
    Command command;
    std::string error;
    // The result must be Error and not End, or an unreadable script would pass for an empty one.
    EXPECT_EQ(script.next(&command, &error), Script::Next::Error);
    EXPECT_EQ(error, "cannot read script standard input: Is a directory");
    std::fclose(directory);
}

TEST(HeadlessScript, ReadsFilesAndNamesOnesThatCannotBeRead) {
    testing::TempDir dir;
    dir.write("s.txt", "wait 1\n");
    std::string text;
    std::string error;
    ASSERT_TRUE(read_script_file(dir.file("s.txt").string(), &text, &error)) << error;
    // The text comes back raw; splitting it into lines and commands is left to Script.
    EXPECT_EQ(text, "wait 1\n");

    const std::string missing = dir.file("missing.txt").string();
    EXPECT_FALSE(read_script_file(missing, &text, &error));
    EXPECT_EQ(error, "cannot read script '" + missing + "': No such file or directory");
    // Here the fault shows at the read and not at the open, yet the message has the same form.
    EXPECT_FALSE(read_script_file(dir.path().string(), &text, &error));
    EXPECT_EQ(error, "cannot read script '" + dir.path().string() + "': Is a directory");
}

}  // namespace
}  // namespace tav::display::headless
