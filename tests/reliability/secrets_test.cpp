// The password's journeys — set, asked for, mistyped, changed, abandoned half typed — leave no
// typed password and no stored value in anything the program writes besides CONTROL.INI: not
// in the trace, the dumps of every step, standard output or standard error. CONTROL.INI itself
// is private when the program creates it and keeps the mode it had when it is rewritten.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/trace.h"
#include "display/headless/headless_dump.h"
#include "support/tavelo_run.h"

using tav::testing::find_window;
using tav::testing::read_file;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirst = "Zq7Marmot";
constexpr const char* kSecond = "Quokka42x";
constexpr const char* kWrong = "Wombat9zz";

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A secret as it would look in each of the program's outputs: as it is, quoted as the trace
// quotes, and escaped as the dumps escape.
std::vector<std::string> spellings(const std::string& secret) {
    const std::string traced = tav::trace::quote(secret.c_str());
    const std::string dumped = tav::display::headless::json_string(secret);
    return {secret, traced.substr(1, traced.size() - 2), dumped.substr(1, dumped.size() - 2)};
}

std::string stored_password(const Sandbox& box) {
    const std::string ini = box.control_ini();
    const std::size_t at = ini.find("Password=");
    if (at == std::string::npos) return {};
    const std::size_t begin = at + 9;
    return ini.substr(begin, ini.find_first_of("\r\n", begin) - begin);
}

// The secrets must not stand anywhere in the sandbox but in CONTROL.INI and in the scripts,
// which are the user's own typing.
void expect_no_file_shows(const Sandbox& box, const std::vector<std::string>& secrets) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(box.dir().path())) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename();
        if (name == "CONTROL.INI" || name.rfind("script-", 0) == 0) continue;
        ++files;
        const std::string text = read_file(entry.path());
        for (const std::string& secret : secrets) {
            for (const std::string& spelling : spellings(secret)) {
                EXPECT_EQ(text.find(spelling), std::string::npos)
                    << name << " shows the secret \"" << secret << "\"";
            }
        }
    }
    EXPECT_GT(files, 20) << "the journeys left too few files to judge";
}

mode_t mode_of(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs a script with a dump after each of its steps: dump-NAME-1.json, dump-NAME-2.json, ...
RunResult run_dumping(const Sandbox& box, const std::string& name,
                      const std::vector<std::string>& steps,
                      const std::vector<std::string>& args = {}) {
    std::string script;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        script += steps[i] + "\ndump dump-" + name + "-" + std::to_string(i + 1) + ".json\n";
    }
    return box.run_script(script, args);
}

// A class that sets the process's umask for its lifetime; the program inherits it.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved_;
};

}  // namespace

TEST(Secrets, NoPasswordOrStoredValueInAnyOutput) {
    Sandbox box;
    const RunResult set =
        run_dumping(box, "set",
                    {"click #202", "click #201", std::string("type ") + kFirst, "key Tab",
                     std::string("type ") + kFirst, "key Enter", "click #1"});
    ASSERT_EQ(set.status, 0) << set.describe();
    const std::string first_stored = stored_password(box);
    ASSERT_EQ(first_stored.size(), std::string(kFirst).size()) << box.control_ini();

    const RunResult prompt =
        run_dumping(box, "prompt",
                    {"wait 100", "key a", "wait 20", std::string("type ") + kWrong, "key Enter",
                     "key Enter", std::string("type ") + lower(kFirst), "key Enter"},
                    {"/s"});
    ASSERT_EQ(prompt.status, 0) << prompt.describe();
    EXPECT_NE(find_window(prompt.json("dump-prompt-5.json"), "Invalid password"), nullptr)
        << "the wrong password was refused";

    // A wrong old password, then a mismatch, then the change.
    const RunResult change =
        run_dumping(box, "change",
                    {"click #201", std::string("type ") + kWrong, "key Enter", "key Enter",
                     std::string("type ") + upper(kFirst), "click #202",
                     std::string("type ") + kSecond, "click #203", std::string("type ") + kWrong,
                     "key Enter", "key Enter", "click #202", std::string("type ") + kSecond,
                     "click #203", std::string("type ") + kSecond, "key Enter", "click #1"});
    ASSERT_EQ(change.status, 0) << change.describe();
    const std::string second_stored = stored_password(box);
    ASSERT_EQ(second_stored.size(), std::string(kSecond).size()) << box.control_ini();
    ASSERT_NE(second_stored, first_stored) << "the change was stored";

    // Ends that are no normal close: the script runs out while the prompt holds a typed
    // password, and a script line with a password that the program cannot type.
    const RunResult abandoned =
        box.run_script(std::string("wait 50\nkey a\nwait 20\ntype ") + kSecond + "\n", {"/s"});
    EXPECT_EQ(abandoned.status, 3) << abandoned.describe();
    const RunResult faulty = box.run_script(
        std::string("wait 50\nkey a\nwait 20\ntype ") + kSecond + "\xE2\x9C\x93\n", {"/s"});
    EXPECT_EQ(faulty.status, 2) << faulty.describe();
    EXPECT_NE(faulty.err.find("script line 4"), std::string::npos) << faulty.describe();

    std::vector<std::string> secrets = {first_stored, second_stored};
    for (const char* typed : {kFirst, kSecond, kWrong}) {
        secrets.insert(secrets.end(), {typed, upper(typed), lower(typed)});
    }
    expect_no_file_shows(box, secrets);
}

TEST(Secrets, ControlIniIsPrivateWhenCreatedAndKeepsItsModeWhenRewritten) {
    const Umask open_umask(0);
    Sandbox fresh;
    const RunResult set = fresh.run_script(std::string("click #202\nclick #201\ntype ") + kFirst +
                                           "\nkey Tab\ntype " + kFirst + "\nkey Enter\nclick #1\n");
    ASSERT_EQ(set.status, 0) << set.describe();
    EXPECT_EQ(mode_of(fresh.windows_dir() / "CONTROL.INI"), 0600u) << "even under umask 000";
    EXPECT_EQ(mode_of(fresh.windows_dir()), 0700u) << "the Windows directory the program made";

    for (const mode_t mode : {0600u, 0640u, 0604u}) {
        SCOPED_TRACE(std::to_string(mode));
        Sandbox box;
        box.write_control_ini("[Desktop]\r\nPattern=(None)\r\n");
        ASSERT_EQ(::chmod((box.windows_dir() / "CONTROL.INI").c_str(), mode), 0);
        const RunResult rewritten =
            box.run_script(std::string("click #202\nclick #201\ntype ") + kSecond +
                           "\nkey Tab\ntype " + kSecond + "\nkey Enter\nclick #1\n");
        ASSERT_EQ(rewritten.status, 0) << rewritten.describe();
        ASSERT_NE(stored_password(box), "") << "both writes happened";
        EXPECT_EQ(mode_of(box.windows_dir() / "CONTROL.INI"), mode) << "neither wider nor narrower";
    }
}
