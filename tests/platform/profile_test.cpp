// Private profile files: reading as Windows reads them, writes that change nothing but the one
// value, and writes that never lose the old file.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/runtime.h"
#include "base/trace.h"
#include "kernel/profile_file.h"
#include "kernel/profile_override.h"
#include "kernel/profile_parse.h"
#include "file_call_log.h"
#include "support/private_mounts.h"
#include "support/skip.h"
#include "support/temp_dir.h"
#include "winapi.h"

namespace {

namespace fs = std::filesystem;
using tav::kernel::profile::apply_edit;
using tav::kernel::profile::Edit;
using tav::kernel::profile::EditStatus;
using tav::testing::read_file;

// Creates the file or empties it first. Binary mode keeps the bytes as given, and the temporary
// stream is closed at the end of the statement, so the next line of a test already sees the whole
// file.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sorted because a directory is listed in no fixed order. Names that begin with a dot are
// included, so a temporary file left by a write shows up in the comparison.
std::vector<std::string> directory_listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh Windows directory for each test.
class ProfileFiles : public ::testing::Test {
protected:
    // Bare names such as "CONTROL.INI" are looked up in this directory. The test framework builds
    // a new fixture object for each test, so no test sees the files of another.
    void SetUp() override { tav::runtime::set_windows_dir(dir_.path()); }

    // The path of the file that the profile calls below name without a directory, for writing and
    // checking it behind their back.
    fs::path ini() const { return dir_.file("CONTROL.INI"); }

    tav::testing::TempDir dir_;
};

// ---- Reading ----

// A value given for one run answers both reads of that key in that file alone, whatever the
// letter case of the names, and a write still goes to the file.
TEST_F(ProfileFiles, AnOverriddenValueIsReadInPlaceOfTheFilesAndNeverWritten) {
    write_bytes(ini(), "[Screen Saver.Tavelo]\r\nSpeed=20\r\n");
    tav::kernel::override_profile_value("CONTROL.INI", "Screen Saver.Tavelo", "Speed", "150");
    // The override's 150 wins over the 20 in the file, with blanks around the key ignored as well
    // as its case.
    EXPECT_EQ(GetPrivateProfileInt("screen saver.TAVELO", " speed ", 100, "control.ini"), 150u);
    char text[8];
    // A size of 3 leaves room for two characters and the closing NUL, so "150" is cut to "15", as
    // a value from a file would be.
    EXPECT_EQ(GetPrivateProfileString("Screen Saver.Tavelo", "SPEED", "", text, 3, "CONTROL.INI"),
              2);
    EXPECT_STREQ(text, "15");
    // The same key in another file, and in another section of the same file, misses the override
    // and falls back to the default of its call.
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Tavelo", "Speed", 100, "OTHER.INI"), 100u);
    EXPECT_EQ(GetPrivateProfileInt("Other", "Speed", 7, "CONTROL.INI"), 7u);
    EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "30", "CONTROL.INI"));
    EXPECT_EQ(read_file(ini()), "[Screen Saver.Tavelo]\r\nSpeed=30\r\n");
    // The file holds 30 by now, but reads still give the override until it is cleared.
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Tavelo", "Speed", 100, "CONTROL.INI"), 150u);
    // Overrides belong to no object of this test, so clearing them also keeps them out of the
    // tests that follow.
    tav::kernel::clear_profile_overrides();
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Tavelo", "Speed", 100, "CONTROL.INI"), 30u);
}

// Each line here is one parsing case that the tests below look up by its key. The section occurs
// twice so that Late and the second Speed can show that the first one counts. The line with the
// NUL byte is built with its length, 11, because a plain literal would end at that byte. The final
// line has no newline, and the header before it no closing bracket.
const std::string kReadFixture =
    "; settings\r\n"
    "[Other]\r\n"
    "Speed=7\r\n"
    "\r\n"
    "  [ screen saver.TAVELO ]  trailing text\r\n"
    "  Speed  =  42  \r\n"
    "PWProtected=12abc\r\n"
    "Neg=-5\r\n"
    "Word=abc\r\n"
    "Empty=\r\n"
    "Big=123456789012\r\n"
    "Long=abcdefghijklmnopqrstuvwxyz0123456789\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    ";Commented=1\r\n"
    "NoEquals\r\n"
    "Eq=a=b\r\n"
    "\tTabbed\t=\tx y\t\r\n" +
    std::string("Nul=ab\0cd\r\n", 11) +
    "Accent\xC9=upper\r\n"
    "[Screen Saver.Tavelo]\r\n"
    "Late=1\r\n"
    "Speed=99\r\n"
    "[Broken\r\n"
    "Key=in broken\n"
    "Last=no newline";

struct StringCase {
    const char* section;
    const char* key;
    const char* fallback;
    // Passed as nSize. It must stay below the 100 bytes of the test's buffer, since the byte at
    // this index is checked afterwards.
    int size;
    const char* expected;
};

TEST_F(ProfileFiles, ReadsStringsAsWindowsDoes) {
    write_bytes(ini(), kReadFixture);
    const char* const app = "Screen Saver.Tavelo";
    const StringCase cases[] = {
        {app, "Speed", "d", 80, "42"},  // blanks around names and value, any case
        {app, "SPEED", "d", 80, "42"},
        {" screen saver.tavelo ", " speed ", "d", 80, "42"},
        {"Other", "Speed", "d", 80, "7"},
        {app, "Empty", "d", 80, ""},  // present but empty: not the default
        {app, "Missing", "dflt", 80, "dflt"},
        {app, "Missing", nullptr, 80, ""},
        {"No Such Section", "Speed", "dflt", 80, "dflt"},
        {app, "Long", "d", 21, "abcdefghijklmnopqrst"},  // cut to nSize - 1
        {app, "Missing", "a long default", 5, "a lo"},
        {app, "Dup", "d", 80, "first"},  // the first of two keys counts
        {app, "Late", "d", 80, "d"},     // a repeated section is never seen
        {app, ";Commented", "d", 80, "d"},
        {app, "NoEquals", "d", 80, "d"},
        {app, "Eq", "d", 80, "a=b"},
        {app, "Tabbed", "d", 80, "x y"},
        {app, "Nul", "d", 80, "ab"},              // a value ends at a NUL byte
        {app, "accent\xE9", "d", 80, "upper"},    // code page 1252 letter case
        {"Broken", "Key", "d", 80, "in broken"},  // a header without "]" runs to the line end
        {"Broken", "Last", "d", 80, "no newline"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        char buffer[100];
        // The filler makes any byte written beyond the allowed size visible, whatever was in the
        // buffer before.
        std::memset(buffer, 'X', sizeof buffer);
        const int count =
            GetPrivateProfileString(c.section, c.key, c.fallback, buffer, c.size, "CONTROL.INI");
        EXPECT_STREQ(buffer, c.expected);
        // The count leaves out the closing NUL: with a size of 21 the long value gives 20
        // characters, a to t, and a count of 20. A default is cut by the same rule, to four
        // characters for a size of 5.
        EXPECT_EQ(count, static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(buffer[c.size], 'X');  // nothing written past nSize
    }
}

TEST_F(ProfileFiles, ReadsIntegersAsA16BitWindowsDoes) {
    write_bytes(ini(), kReadFixture);
    const char* const app = "Screen Saver.Tavelo";
    // Results are taken modulo 65536, the file's value and the default alike: -5 + 65536 is 65531,
    // 70000 - 65536 is 4464, and 123456789012 leaves a remainder of 6676. A key that is present
    // never gives the default, even when its value is empty or not a number.
    const struct {
        const char* key;
        int fallback;
        UINT expected;
    } cases[] = {
        {"Speed", 100, 42},       {"PWProtected", 100, 12},  // leading digits only
        {"Neg", 100, 65531},                                 // -5 as a 16-bit value
        {"Word", 100, 0},                              // present, not a number: 0, not the default
        {"Empty", 100, 0},        {"Big", 100, 6676},  // wraps modulo 2^16
        {"Missing", 100, 100},    {"Missing", -1, 65535},  // the default is cut to 16 bits too
        {"Missing", 70000, 4464},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileInt(app, c.key, c.fallback, "CONTROL.INI"), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileInt(app, "Speed", 5, "NOFILE.INI"), 5u);
}

TEST_F(ProfileFiles, BufferSizesAtTheEdges) {
    write_bytes(ini(), "[S]\r\nK=value\r\n");
    // Filled beforehand so that a call that must not write can be told from one that writes an
    // empty string.
    char buffer[8] = "XXXXXXX";
    // A size of zero or less leaves the buffer untouched, not even ended with a NUL. A size of 1
    // has room for the NUL alone, and a null buffer gives a count of 0 whatever size is stated.
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 0, "CONTROL.INI"), 0);
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, -3, "CONTROL.INI"), 0);
    EXPECT_STREQ(buffer, "XXXXXXX");
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 1, "CONTROL.INI"), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", nullptr, 8, "CONTROL.INI"), 0);
}

TEST_F(ProfileFiles, ListsKeysAndSections) {
    // ONE repeats One and [a] repeats [A] in another letter case; neither may appear in the lists.
    write_bytes(ini(), "[A]\r\nOne=1\r\ntwo=2\r\nONE=3\r\n[B]\r\nx=1\r\n[a]\r\nlate=1\r\n");
    char buffer[64];
    // A null key asks for the section's key names. Each name is followed by its own NUL, which is
    // counted: 4 for "One" and 4 for "two" make 8, and one more zero, not counted, ends the list.
    EXPECT_EQ(GetPrivateProfileString("a", nullptr, "", buffer, 64, "CONTROL.INI"), 8);
    EXPECT_EQ(std::string(buffer, 9), std::string("One\0two\0\0", 9));
    // With a null section the section names are listed, in the order of the file: two bytes each
    // for A and B.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, 64, "CONTROL.INI"), 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));
    // A list that does not fit is cut and ends with two zeros; the count is nSize - 2.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buffer, 7, "CONTROL.INI"), 5);
    // Of the 7 bytes two are kept for the zeros, which leaves 5: "One", its NUL and the first
    // letter of "two".
    EXPECT_EQ(std::string(buffer, 7), std::string("One\0t\0\0", 7));
    EXPECT_EQ(GetPrivateProfileString("None", nullptr, "", buffer, 64, "CONTROL.INI"), 0);
    // An empty list still ends with two zeros, so a caller that walks it stops at once.
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(ProfileFiles, EveryCallReadsTheFileAfresh) {
    write_bytes(ini(), "[S]\r\nK=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, "CONTROL.INI"), 1u);
    // The file is changed without the profile calls, so contents kept from the first read would
    // still answer 1.
    write_bytes(ini(), "[S]\r\nK=2\r\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, "CONTROL.INI"), 2u);
}

// ---- The splice of one edit ----

struct EditCase {
    const char* what;
    // A std::string, as are the expected texts, because one case holds a NUL byte.
    std::string before;
    // Section, key and value in this order. No value means that the key is deleted, and no key
    // that the whole section is.
    Edit edit;
    std::string after;  // empty with status Unchanged
    EditStatus status;
};

// The section that the tests edit stands between two others and ends with a blank line, so an edit
// that reaches too far changes something visible. Blanks around "=" and after the value show which
// of them an edit keeps.
const std::string kWriteFixture =
    "[Desktop]\r\n"
    "Pattern=(None)\r\n"
    "; a comment\r\n"
    "\r\n"
    "[Screen Saver.Tavelo]\r\n"
    "Speed = 100  \r\n"
    "PWProtected=0\r\n"
    "\r\n"
    "[After]\r\n"
    "X=1\r\n";

// Derives an expected text from the fixture by replacing the first occurrence of one piece, so all
// other bytes must match the original. The piece has to occur: otherwise find() gives npos and
// replace() throws.
std::string fixture_with(const std::string& from, const std::string& to) {
    std::string text = kWriteFixture;
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The three bytes of U+FEFF in UTF-8, which may stand before the first line of a text file.
const std::string kBom = "\xEF\xBB\xBF";

// A control byte, a NUL inside a value and a line without "=".
const std::string kOddBytes = std::string("\x01[S]\r\nA=") + '\0' + "\r\n[T]\r\nx\r\n";

// The edit works on text in memory and touches no file, which lets each rule be checked on exact
// bytes. Names are matched without regard to letter case or outer blanks, and an existing key
// keeps its own spelling.
TEST(ProfileEdit, ChangesNothingButTheOneLine) {
    const char* const app = "Screen Saver.Tavelo";
    // A new value replaces the old one up to the line end, trailing blanks included. A new key
    // goes behind the section's last line but ahead of its closing blank line, and a deleted
    // section takes that blank line along. New lines end as the file's lines do, LF after LF, and
    // with CR LF where the file has no line ending to follow. A new section gets one blank line
    // before it unless one is there.
    const EditCase cases[] = {
        {"value replaced, key and blanks kept",
         kWriteFixture,
         {app, "speed", "150"},
         fixture_with("Speed = 100  \r\n", "Speed = 150\r\n"),
         EditStatus::Changed},
        {"new key after the section's last line",
         kWriteFixture,
         {app, "Password", "abc"},
         fixture_with("PWProtected=0\r\n", "PWProtected=0\r\nPassword=abc\r\n"),
         EditStatus::Changed},
        {"key deleted",
         kWriteFixture,
         {app, "PWPROTECTED", std::nullopt},
         fixture_with("PWProtected=0\r\n", ""),
         EditStatus::Changed},
        {"section deleted",
         kWriteFixture,
         {" screen saver.tavelo ", std::nullopt, std::nullopt},
         fixture_with("[Screen Saver.Tavelo]\r\nSpeed = 100  \r\nPWProtected=0\r\n\r\n", ""),
         EditStatus::Changed},
        {"new section at the end, after a blank line",
         kWriteFixture,
         {"New", "K", "v"},
         kWriteFixture + "\r\n[New]\r\nK=v\r\n",
         EditStatus::Changed},
        {"new section after a blank line already there",
         "[S]\r\nA=1\r\n\r\n",
         {"T", "k", "v"},
         "[S]\r\nA=1\r\n\r\n[T]\r\nk=v\r\n",
         EditStatus::Changed},
        {"new file",
         "",
         {app, "Password", "x"},
         "[Screen Saver.Tavelo]\r\nPassword=x\r\n",
         EditStatus::Changed},
        {"LF endings and no final newline",
         "[S]\nA=1",
         {"S", "B", "2"},
         "[S]\nA=1\nB=2\n",
         EditStatus::Changed},
        {"new section behind a last line without newline",
         "[S]\nA=1",
         {"T", "B", "2"},
         "[S]\nA=1\n\n[T]\nB=2\n",
         EditStatus::Changed},
        {"stray carriage return at the end",
         "[B\r",
         {"b", "A", "1"},
         "[B\r\r\nA=1\r\n",
         EditStatus::Changed},
        {"new key in an empty section",
         "[S]\r\n[T]\r\n",
         {"s", "A", "1"},
         "[S]\r\nA=1\r\n[T]\r\n",
         EditStatus::Changed},
        {"empty value filled",
         "[S]\r\nA=\r\n",
         {"S", "A", "1"},
         "[S]\r\nA=1\r\n",
         EditStatus::Changed},
        {"first of two keys written",
         "[S]\r\nA=1\r\na=2\r\n",
         {"S", "A", "3"},
         "[S]\r\nA=3\r\na=2\r\n",
         EditStatus::Changed},
        {"odd bytes kept whole",
         kOddBytes,
         {"T", "y", "1"},
         kOddBytes + "y=1\r\n",
         EditStatus::Changed},
        {"byte-order mark before the first section",
         kBom + kWriteFixture,
         {app, "Speed", "150"},
         kBom + fixture_with("Speed = 100  \r\n", "Speed = 150\r\n"),
         EditStatus::Changed},
        {"first section deleted behind a byte-order mark",
         kBom + "[S]\r\nA=1\r\n[T]\r\n",
         {"S", std::nullopt, std::nullopt},
         kBom + "[T]\r\n",
         EditStatus::Changed},
        {"file of a byte-order mark only",
         kBom,
         {"S", "A", "1"},
         kBom + "[S]\r\nA=1\r\n",
         EditStatus::Changed},
        {"same value", kWriteFixture, {app, "Speed", "100  "}, "", EditStatus::Unchanged},
        {"missing key deleted",
         kWriteFixture,
         {app, "Nope", std::nullopt},
         "",
         EditStatus::Unchanged},
        {"missing section deleted",
         kWriteFixture,
         {"Nope", std::nullopt, std::nullopt},
         "",
         EditStatus::Unchanged},
        {"line break in a value",
         kWriteFixture,
         {app, "Speed", "1\r\n[X]"},
         "",
         EditStatus::Invalid},
        {"line break in a key", kWriteFixture, {app, "A\nB", "1"}, "", EditStatus::Invalid},
    };
    // Unchanged covers deleting what does not exist and writing the value already stored, where
    // "100  " is compared with its blanks. Invalid covers line breaks, which could otherwise
    // smuggle in a header such as [X].
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = apply_edit(c.before, c.edit);
        EXPECT_EQ(result.status, c.status);
        // The resulting text is looked at only for a change; the other cases leave their expected
        // text empty.
        if (c.status == EditStatus::Changed) {
            EXPECT_EQ(result.text, c.after);
        }
    }
}

// ---- Writing files ----

TEST_F(ProfileFiles, CreatesFileSectionAndKeyWithPrivateMode) {
    ::umask(022);
    EXPECT_EQ(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "100", "CONTROL.INI"),
              TRUE);
    EXPECT_EQ(read_file(ini()), "[Screen Saver.Tavelo]\r\nSpeed=100\r\n");
    // With the umask of 022 an ordinary new file would be readable by everyone. A mode of 0600
    // shows that the writer asks for it itself.
    EXPECT_EQ(fs::status(ini()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Tavelo", "Speed", 0, "CONTROL.INI"), 100u);
    // The one entry also shows that the temporary file of the write is gone.
    EXPECT_EQ(directory_listing(dir_.path()), std::vector<std::string>{"CONTROL.INI"});
}

// The new contents reach the disk before the rename puts them in place, and the rename reaches
// it after: without the first sync a crash can leave an empty file under the old name, without
// the second the old contents again.
TEST_F(ProfileFiles, AWriteIsSyncedThenRenamedThenItsDirectorySynced) {
    write_bytes(ini(), kWriteFixture);
    // The first name replaces an existing file and the second creates one; both must take the same
    // four steps.
    for (const char* file : {"CONTROL.INI", "NEW.INI"}) {
        std::vector<std::string> calls;
        {
            tav::testing::FileCallLog log;
            EXPECT_EQ(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "7", file), TRUE);
            // The calls are copied while the log still exists, and its block holds nothing but the
            // one write, so the test's own file access is not recorded.
            calls = log.calls();
        }
        // Must hold before the next line, which reads the first entry.
        ASSERT_EQ(calls.size(), 4u) << file << ": " << testing::PrintToString(calls);
        // Takes the descriptor's number from "write N", since it differs from run to run. Using it
        // again in the expected list proves that the file synced is the one that was written.
        const std::string fd = calls[0].substr(calls[0].find(' ') + 1);
        EXPECT_EQ(calls, (std::vector<std::string>{"write " + fd, "sync file " + fd, "rename",
                                                   "sync directory"}))
            << file;
    }
}

TEST_F(ProfileFiles, RewriteKeepsModeAndOtherBytes) {
    write_bytes(ini(), kWriteFixture);
    for (const mode_t mode : {0644, 0640, 0600}) {
        ASSERT_EQ(::chmod(ini().c_str(), mode), 0);
        // Each mode gives a value of its own, 420 for 0644, so every round really rewrites the
        // file; a value equal to the stored one would leave it alone and prove nothing.
        const std::string value = std::to_string(mode);
        EXPECT_EQ(
            WritePrivateProfileString("Screen Saver.Tavelo", "Speed", value.c_str(), "CONTROL.INI"),
            TRUE);
        struct stat st;
        ASSERT_EQ(::stat(ini().c_str(), &st), 0);
        // The mask removes the file type from st_mode. A replaced file keeps its mode, even 0644,
        // whereas a new one starts with 0600.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(read_file(ini()), fixture_with("Speed = 100  ", "Speed = " + value));
    }
}

// Only what writers that are gone left behind is removed, by the real clock: the program's own
// clock may run far ahead of it (a start time in the future, a long wait).
TEST_F(ProfileFiles, AWriteClearsWhatKilledWritersLeftButNotAWriteUnderWay) {
    write_bytes(ini(), kWriteFixture);
    // The program's clock is put a year ahead. An age measured with it would make the file of five
    // seconds look a year old and have it removed.
    tav::runtime::set_start_time(std::time(nullptr) + 365 * 24 * 3600);
    const auto now = fs::file_time_type::clock::now();
    // A leftover goes only if three things hold: its name is the file's with a dot before it and a
    // dot and six characters after it, it is old enough, and nobody holds its lock. Each of the
    // last three rows breaks one of these; "toolong" has seven characters.
    const struct {
        const char* name;
        std::chrono::seconds age;
        bool writer_alive;  // its writer still holds the lock
        bool stays;
    } cases[] = {
        {".CONTROL.INI.abc123", std::chrono::minutes(5), false, false},
        {".CONTROL.INI.def456", std::chrono::seconds(5), false, true},
        {".CONTROL.INI.ghi789", std::chrono::minutes(5), true, true},
        {".CONTROL.INI.toolong", std::chrono::minutes(5), false, true},  // not one of ours
    };
    std::vector<int> held;
    for (const auto& c : cases) {
        write_bytes(dir_.path() / c.name, "a write");
        // Set after the content is written, because writing would renew the time.
        fs::last_write_time(dir_.path() / c.name, now - c.age);
        if (!c.writer_alive) continue;
        held.push_back(::open((dir_.path() / c.name).c_str(), O_RDONLY | O_CLOEXEC));
        // A flock belongs to the opened file, not to the process, so this lock also stands against
        // another open in the same process. It lasts while the descriptor is open, which is why
        // the descriptors are kept until the checks are done.
        ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_EQ(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "150", "CONTROL.INI"),
              TRUE);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir_.path() / c.name), c.stays) << c.name;
    for (const int fd : held) ::close(fd);
}

TEST_F(ProfileFiles, NamesThatCouldNotBeReadBackAreRefused) {
    write_bytes(ini(), kWriteFixture);
    const std::string before = read_file(ini());
    // Each name would be read back as something else: "a=b" as the key a, ";key" as a comment, "
    // [key" as a section header once its blank is skipped, and "Sec]tion" as a section that ends
    // at the bracket.
    const struct {
        const char* section;
        const char* key;
    } refused[] = {{"Screen Saver.Tavelo", "a=b"},
                   {"Screen Saver.Tavelo", ";key"},
                   {"Screen Saver.Tavelo", " [key"},
                   {"Sec]tion", "key"}};
    for (const auto& r : refused) {
        EXPECT_EQ(WritePrivateProfileString(r.section, r.key, "1", "CONTROL.INI"), FALSE)
            << r.section << " / " << r.key;
    }
    EXPECT_EQ(read_file(ini()), before);
}

TEST_F(ProfileFiles, UnchangedValueLeavesTheFileAlone) {
    write_bytes(ini(), kWriteFixture);
    struct stat st_before, st_after;
    ASSERT_EQ(::stat(ini().c_str(), &st_before), 0);
    // The section's letter case differs from the file's, but the value is the same, so there is
    // nothing to write.
    EXPECT_EQ(WritePrivateProfileString("screen saver.tavelo", "PWProtected", "0", "CONTROL.INI"),
              TRUE);
    // Deleting a key that does not exist counts as success.
    EXPECT_EQ(WritePrivateProfileString("Screen Saver.Tavelo", "Nope", nullptr, "CONTROL.INI"),
              TRUE);
    ASSERT_EQ(::stat(ini().c_str(), &st_after), 0);
    // A rewrite puts a new file in place by a rename, which would show as another inode number
    // even if the bytes were equal.
    EXPECT_EQ(st_after.st_ino, st_before.st_ino);  // not replaced by a rewrite
    EXPECT_EQ(read_file(ini()), kWriteFixture);
}

TEST_F(ProfileFiles, DeletesKeyAndSection) {
    write_bytes(ini(), kWriteFixture);
    // A null value deletes the key; a null key, as in the second call, deletes the section with
    // its comments and blank lines.
    EXPECT_EQ(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", nullptr, "CONTROL.INI"),
              TRUE);
    EXPECT_EQ(read_file(ini()), fixture_with("Speed = 100  \r\n", ""));
    EXPECT_EQ(WritePrivateProfileString("Desktop", nullptr, nullptr, "CONTROL.INI"), TRUE);
    EXPECT_EQ(read_file(ini()), "[Screen Saver.Tavelo]\r\nPWProtected=0\r\n\r\n[After]\r\nX=1\r\n");
    // Deleting from a file that does not exist creates nothing.
    EXPECT_EQ(WritePrivateProfileString("S", "K", nullptr, "OTHER.INI"), TRUE);
    EXPECT_FALSE(fs::exists(dir_.path() / "OTHER.INI"));
}

TEST_F(ProfileFiles, FindsTheFileWithoutRegardToCase) {
    write_bytes(dir_.path() / "control.ini", "[S]\r\nK=lower\r\n");
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 16, "CONTROL.INI"), 5);
    EXPECT_STREQ(buffer, "lower");
    // The write must go to the file that the read found. Creating CONTROL.INI beside it would
    // leave two files, of which a later read could find either.
    EXPECT_EQ(WritePrivateProfileString("S", "K", "new", "CONTROL.INI"), TRUE);
    EXPECT_EQ(directory_listing(dir_.path()), std::vector<std::string>{"control.ini"});
    EXPECT_EQ(read_file(dir_.path() / "control.ini"), "[S]\r\nK=new\r\n");
}

TEST_F(ProfileFiles, NameWithDirectoryIsUsedAsGivenAndLinksAreFollowed) {
    fs::create_directory(dir_.path() / "sub");
    write_bytes(dir_.path() / "sub" / "real.ini", "[S]\r\nK=1\r\n");
    // The target is relative to the link's own directory, not to the working directory.
    fs::create_symlink("real.ini", dir_.path() / "sub" / "link.ini");
    const std::string link = (dir_.path() / "sub" / "link.ini").string();
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, link.c_str()), 1u);
    EXPECT_EQ(WritePrivateProfileString("S", "K", "2", link.c_str()), TRUE);
    // A rename onto the link's name would replace the link by a plain file and leave the real file
    // with its old contents.
    EXPECT_TRUE(fs::is_symlink(dir_.path() / "sub" / "link.ini"));
    EXPECT_EQ(read_file(dir_.path() / "sub" / "real.ini"), "[S]\r\nK=2\r\n");
    // The name held a directory, so nothing may appear in the Windows directory.
    EXPECT_FALSE(fs::exists(dir_.path() / "CONTROL.INI"));

    // A dangling link reads as a missing file; a write creates the file it points to.
    fs::create_symlink("sub/new.ini", ini());
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, "CONTROL.INI"), 7u);
    EXPECT_EQ(WritePrivateProfileString("S", "K", "3", "CONTROL.INI"), TRUE);
    EXPECT_TRUE(fs::is_symlink(ini()));
    EXPECT_EQ(read_file(dir_.path() / "sub" / "new.ini"), "[S]\r\nK=3\r\n");
}

TEST_F(ProfileFiles, FailedWriteLeavesTheOldFileWhole) {
    using tav::kernel::profile_file::Step;
    write_bytes(ini(), kWriteFixture);
    // These steps all come before the new file is in place, so a failure at any of them must leave
    // the old contents.
    for (const Step step : {Step::CreateTemporary, Step::Write, Step::Sync, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Set again in each round, because it applies to the next replacement only.
        tav::kernel::profile_file::fail_next_replace_at(step);
        EXPECT_EQ(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "5", "CONTROL.INI"),
                  FALSE);
        EXPECT_EQ(read_file(ini()), kWriteFixture);
        // The temporary file must be gone too, whichever step failed after it was created.
        EXPECT_EQ(directory_listing(dir_.path()), std::vector<std::string>{"CONTROL.INI"});
    }
    // A line break would add lines of its own: refused, the file untouched.
    EXPECT_EQ(WritePrivateProfileString("After", "X", "1\r\n[Evil]", "CONTROL.INI"), FALSE);
    EXPECT_EQ(read_file(ini()), kWriteFixture);
    // Something that is not a file cannot be replaced.
    fs::create_directory(dir_.path() / "DIR.INI");
    // A directory stands under the name, so the write must report failure and leave it there.
    EXPECT_EQ(WritePrivateProfileString("S", "K", "v", "DIR.INI"), FALSE);
    EXPECT_TRUE(fs::is_directory(dir_.path() / "DIR.INI"));
}

// A byte-order mark hides nothing and is kept; the section is found, not added a second time.
TEST_F(ProfileFiles, AByteOrderMarkIsReadPastAndKept) {
    write_bytes(ini(), kBom + "[Screen Saver.Tavelo]\r\nSpeed=42\r\n");
    // If the mark counted as part of the first line, the line would not begin with "[", and the
    // read would give the default of 0.
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Tavelo", "Speed", 0, "CONTROL.INI"), 42u);
    EXPECT_EQ(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "7", "CONTROL.INI"), TRUE);
    EXPECT_EQ(read_file(ini()), kBom + "[Screen Saver.Tavelo]\r\nSpeed=7\r\n");
}

// Another user's file that we may not write is left alone, as a read-only one is, although the
// directory is ours and would let us replace it with a file of our own.
TEST_F(ProfileFiles, AnotherUsersFileThatWeMayNotWriteIsLeftAlone) {
    if (::geteuid() != 0) TAVELO_CANNOT_RUN("this test needs root to make another user's file");
    constexpr uid_t kUs = 65534;  // nobody
    write_bytes(ini(), kWriteFixture);
    // The file must be readable for the child, so that only the write can fail for lack of
    // permission.
    ASSERT_EQ(::chmod(ini().c_str(), 0644), 0);  // root's, readable by all
    // The child owns the directory and could rename a new file over this one; file permissions
    // alone would not stop a replacement.
    ASSERT_EQ(::chown(dir_.path().c_str(), kUs, kUs), 0);
    // The identity is changed in a child process, since the test itself needs root again for the
    // checks and the clean-up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status: 3 if it could not change its identity, 1 if a
    // profile call gave the wrong result, 0 if all went well. _exit ends it without running the
    // exit handlers inherited from the test.
    if (child == 0) {
        // Groups go first and the user id last, because without root's user id the groups could no
        // longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kUs, kUs, kUs) != 0 ||
            ::setresuid(kUs, kUs, kUs) != 0) {
            ::_exit(3);
        }
        // The read must succeed, or the refused write could merely mean that the file was not
        // reached.
        const bool read = GetPrivateProfileInt("After", "X", 0, "CONTROL.INI") == 1;
        const bool refused = WritePrivateProfileString("After", "X", "2", "CONTROL.INI") == FALSE;
        ::_exit(read && refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat st;
    ASSERT_EQ(::stat(ini().c_str(), &st), 0);
    // A replacement made by the child would belong to user 65534.
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(read_file(ini()), kWriteFixture);
    EXPECT_EQ(directory_listing(dir_.path()), std::vector<std::string>{"CONTROL.INI"});
}

TEST_F(ProfileFiles, WriteOnReadOnlyFileSystemFails) {
    const fs::path mnt = dir_.path() / "mnt";
    fs::create_directory(mnt);
    tav::testing::with_private_mounts([&] {
        // Inside the lambda a failed ASSERT leaves only the lambda, not the whole test.
        ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k"), 0);
        // The file has to be written before the remount below makes the file system read-only.
        write_bytes(mnt / "CONTROL.INI", kWriteFixture);
        ASSERT_EQ(::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        // Moves the lookup of bare names to the mounted directory, which overrides what SetUp
        // chose.
        tav::runtime::set_windows_dir(mnt.string());
        EXPECT_EQ(WritePrivateProfileString("After", "X", "2", "CONTROL.INI"), FALSE);
        EXPECT_EQ(read_file(mnt / "CONTROL.INI"), kWriteFixture);
    });
}

TEST_F(ProfileFiles, WriteOnFullDiskFailsAndCleansUp) {
    const fs::path mnt = dir_.path() / "mnt";
    fs::create_directory(mnt);
    tav::testing::with_private_mounts([&] {
        // Two pages: the old file fills them, so its rewritten copy cannot be stored.
        ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=8k"), 0);
        // The whole text is about 6100 bytes, more than one page of 4096 and less than two, so the
        // old file fits and uses up both.
        const std::string big = kWriteFixture + "[Filler]\r\nF=" + std::string(6000, 'f') + "\r\n";
        write_bytes(mnt / "CONTROL.INI", big);
        // Confirms that the old file was stored whole; otherwise the comparison after the failed
        // write would mean nothing.
        ASSERT_EQ(read_file(mnt / "CONTROL.INI"), big);
        tav::runtime::set_windows_dir(mnt.string());
        EXPECT_EQ(WritePrivateProfileString("After", "X", "2", "CONTROL.INI"), FALSE);
        EXPECT_EQ(read_file(mnt / "CONTROL.INI"), big);
        // The partly written copy must be removed, or it would go on filling the disk.
        EXPECT_EQ(directory_listing(mnt), std::vector<std::string>{"CONTROL.INI"});
    });
}

// ---- Trace ----

TEST_F(ProfileFiles, TraceMasksPasswordValues) {
    std::vector<std::string> lines;
    tav::trace::capture(&lines);
    // The value holds a quote, which the trace would have to escape if it were shown. Masked, it
    // appears as five asterisks, one for each character.
    WritePrivateProfileString("Screen Saver.Tavelo", "Password", "Se\"cr", "CONTROL.INI");
    WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "100", "CONTROL.INI");
    char buffer[21];
    // The key is recognised as a password in capitals too, and the value read is masked like the
    // value written, while the count of 5 stays visible.
    GetPrivateProfileString("Screen Saver.Tavelo", "PASSWORD", "", buffer, 21, "CONTROL.INI");
    GetPrivateProfileString("Screen Saver.Tavelo", "Speed", "x", buffer, 21, "CONTROL.INI");
    GetPrivateProfileInt("Screen Saver.Tavelo", "Speed", 100, "CONTROL.INI");
    // Ends the capture before the lines are compared, so nothing more is added to the local
    // vector.
    tav::trace::close();
    const std::vector<std::string> expected = {
        R"(WritePrivateProfileString("Screen Saver.Tavelo", "Password", "*****", )"
        R"("CONTROL.INI") = 1)",
        R"(WritePrivateProfileString("Screen Saver.Tavelo", "Speed", "100", "CONTROL.INI") = 1)",
        R"(GetPrivateProfileString("Screen Saver.Tavelo", "PASSWORD", "", "*****", 21, )"
        R"("CONTROL.INI") = 5)",
        R"(GetPrivateProfileString("Screen Saver.Tavelo", "Speed", "x", "100", 21, )"
        R"("CONTROL.INI") = 3)",
        R"(GetPrivateProfileInt("Screen Saver.Tavelo", "Speed", 100, "CONTROL.INI") = 100)",
    };
    // The order and number of lines count as well: one line for each of the five calls, with the
    // result at its end.
    EXPECT_EQ(lines, expected);
}

}  // namespace
