// The whole program in this process: the launcher, the platform on the headless display and the
// real module, from a fuzzed CONTROL.INI (of any kind: a file, none, a pipe, a directory, a link
// to /dev/zero, a dangling link, a read-only file), a fuzzed start time and a fuzzed script.
// Every run must end, with status 0, 2 or 3; the profile must be whole afterwards (every byte
// outside the saver's own section as it was, nothing left beside it, nothing but a regular
// file written); and no password typed in the script, nor the stored value, may show in the
// trace, a dump or anything printed.
//
// The input: the first line holds the run's settings as words, the rest is CONTROL.INI's
// bytes, then a record separator (0x1E), then the script.
//
//   COMMAND-LINE KIND [START-TIME] <LF> PROFILE BYTES <RS> SCRIPT
//
// KIND is a digit (see kKinds). A script may wait 10 s of virtual time in all, and may write
// snapshots and dumps only beside itself; others are passed over. A run may make no more
// timer ticks than one a millisecond of virtual time.
//
// A command line that asks for the daemon's display mode (--root, -root, --window-id) runs that
// mode, its tab-separated parts each an argument (so that "--speed<TAB>N" is one option) and the
// script's text (up to a NUL) as $XSCREENSAVER_WINDOW. There is no X server here, so the mode
// can only meet a start-up error: it must say so in one printable line that repeats no more
// than a bounded part of its input, write nothing, and end with status 2, as its wait ends
// with the X server it would have waited on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "display/headless/headless_driver.h"
#include "display_mode.h"
#include "display/headless/headless_script.h"
#include "fuzz_files.h"
#include "kernel/cp1252.h"
#include "kernel/profile_parse.h"
#include "base/trace.h"
#include "run.h"
#include "startup.h"

extern const tav::res::ResourceTable tavelo_module_resources;

namespace {

namespace fs = std::filesystem;
namespace headless = tav::display::headless;
namespace profile = tav::kernel::profile;

constexpr const char* kFuzzTarget = "program";
constexpr uint64_t kMaxVirtualMs = 10'000;
constexpr const char* kSection = "Screen Saver.Tavelo";
// The shortest typed text or stored value that is looked for in the outputs: shorter ones turn
// up in any trace by chance (numbers, "OK").
constexpr std::size_t kShortestSecret = 8;

enum class Kind { File, Missing, Pipe, Directory, DevZero, Dangling, ReadOnly, Count };

// ---- The run's directory ----

const std::string& work_dir() {
    static const std::string dir = tav::fuzz::make_work_dir(kFuzzTarget, "program");
    return dir;
}

std::string in_work(const std::string& name) { return work_dir() + "/" + name; }
std::string ini_path() { return in_work("windows/CONTROL.INI"); }

void write_file(const std::string& path, std::string_view bytes, mode_t mode = 0600) {
    tav::fuzz::write_whole_file(kFuzzTarget, path, bytes, mode);
}

// A regular file's bytes; nothing for anything else (a pipe, /dev/zero).
std::string read_file(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return bytes;
    }
    char chunk[8192];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, size_t(n));
    ::close(fd);
    return bytes;
}

void fresh_work_dir() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(work_dir())) fs::remove_all(entry, ignored);
    fs::create_directory(in_work("windows"));
    fs::create_directory(in_work("runtime"));
    fs::permissions(in_work("runtime"), fs::perms::owner_all);
    ::setenv("TAVELO_RUNTIME_DIR", in_work("runtime").c_str(), 1);
}

void make_profile(Kind kind, std::string_view bytes) {
    const std::string path = ini_path();
    switch (kind) {
        case Kind::File: write_file(path, bytes); break;
        case Kind::Missing: break;
        case Kind::Pipe: CHECK(::mkfifo(path.c_str(), 0600) == 0); break;
        case Kind::Directory: fs::create_directory(path); break;
        case Kind::DevZero: fs::create_symlink("/dev/zero", path); break;
        case Kind::Dangling: fs::create_symlink("made-by-a-write.ini", path); break;
        case Kind::ReadOnly: write_file(path, bytes, 0400); break;
        case Kind::Count: break;
    }
}

// ---- The input ----

struct Input {
    std::string_view settings;  // the first line
    std::string command_line;
    Kind kind = Kind::File;
    std::optional<std::string> start_time;
    std::string_view profile;
    std::string script;
};

std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

Input split_input(std::string_view all) {
    Input input;
    const std::size_t newline = std::min(all.find('\n'), all.size());
    input.settings = all.substr(0, newline);
    const std::vector<std::string> words = words_of(input.settings);
    if (!words.empty()) input.command_line = words[0];
    if (words.size() > 1 && words[1].size() == 1 && words[1][0] >= '0' &&
        words[1][0] < '0' + int(Kind::Count)) {
        input.kind = Kind(words[1][0] - '0');
    }
    if (words.size() > 2) input.start_time = words[2];
    const std::string_view rest = newline < all.size() ? all.substr(newline + 1) : "";
    const std::size_t separator = std::min(rest.find('\x1E'), rest.size());
    input.profile = rest.substr(0, separator);
    if (separator < rest.size()) input.script = rest.substr(separator + 1);
    return input;
}

// The texts that the script types, or nothing when the script may not run here: it waits too
// long in all, or writes a snapshot or dump outside the run's directory. Lines after the first
// faulty one are never run, so they are not looked at.
std::optional<std::vector<std::string>> typed_texts(const std::string& script) {
    headless::Script reader;
    reader.load(script);
    headless::Command command;
    std::string error;
    uint64_t waited = 0;
    std::vector<std::string> typed;
    using K = headless::Command::Kind;
    while (reader.next(&command, &error) == headless::Script::Next::Command) {
        if (command.kind == K::Wait && (waited += command.ms) > kMaxVirtualMs) return {};
        if ((command.kind == K::Snapshot || command.kind == K::Dump) &&
            command.text.find('/') != std::string::npos) {
            return {};
        }
        if (command.kind == K::Type) typed.push_back(command.text);
    }
    return typed;
}

// A line whose command word is "type".
bool is_type_line(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line.substr(0, 4) == "type" &&
           (line.size() == 4 || line[4] == ' ' || line[4] == '\t' || line[4] == '\r');
}

// The script without its `type` lines: what the outputs may repeat.
std::string public_part(const std::string& script) {
    std::string out;
    std::size_t at = 0;
    while (at < script.size()) {
        const std::size_t end = std::min(script.find('\n', at), script.size());
        const std::string_view line = std::string_view(script).substr(at, end - at);
        if (!is_type_line(line)) out.append(line).append("\n");
        at = end + 1;
    }
    return out;
}

// ---- One run ----

int g_ticks = 0;

void count_ticks(const char* call) {
    if (std::strcmp(call, "Polygon") == 0) ++g_ticks;
}

struct RunEnded {
    int status;
};

[[noreturn]] void end_run(int status) { throw RunEnded{status}; }

// Standard output and standard error go to files of the run for as long as it lasts.
class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_out_ = ::dup(1);
        saved_err_ = ::dup(2);
        redirect(1, in_work("stdout.txt"));
        redirect(2, in_work("stderr.txt"));
    }
    ~CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(saved_out_, 1);
        ::dup2(saved_err_, 2);
        ::close(saved_out_);
        ::close(saved_err_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

private:
    static void redirect(int fd, const std::string& path) {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        CHECK(file >= 0);
        ::dup2(file, fd);
        ::close(file);
    }
    int saved_out_ = -1;
    int saved_err_ = -1;
};

// A display-mode command line: its tab-separated parts.
std::vector<std::string> display_mode_args(const std::string& command_line) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = command_line.find('\t', at);
        parts.push_back(command_line.substr(at, tab - at));
        if (tab == std::string::npos) return parts;
        at = tab + 1;
    }
}

bool is_display_mode(const Input& input) {
    return tav::launcher::names_display_mode(display_mode_args(input.command_line));
}

int run_program(const Input& input) {
    std::vector<std::string> args = {"tavelo",
                                     "--display=headless",
                                     "--windows-dir=" + in_work("windows"),
                                     "--screen=64x48",
                                     "--script=" + in_work("script.txt"),
                                     "--trace=" + in_work("trace.txt")};
    if (input.start_time) args.push_back("--time=" + *input.start_time);
    args.push_back("--");
    if (is_display_mode(input)) {
        for (const std::string& part : display_mode_args(input.command_line)) args.push_back(part);
        ::setenv("XSCREENSAVER_WINDOW", input.script.c_str(), 1);
    } else {
        args.push_back(input.command_line);
        ::unsetenv("XSCREENSAVER_WINDOW");
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const int cwd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    CHECK(cwd >= 0 && ::chdir(work_dir().c_str()) == 0);
    int status = -1;
    {
        CapturedOutput captured;
        try {
            status = tav::launcher::run_main(int(args.size()), argv.data(), WinMain,
                                             &tavelo_module_resources);
        } catch (const RunEnded& ended) {
            tav::platform::stop();
            status = ended.status;
        }
    }
    CHECK(::fchdir(cwd) == 0);
    ::close(cwd);
    return status;
}

// ---- The checks ----

// The text with the saver's own first section (its header up to the next header) taken out.
std::string without_our_section(std::string_view text) {
    profile::LineReader reader(text);
    profile::Line line;
    std::size_t begin = std::string_view::npos;
    while (reader.next(&line)) {
        if (line.kind != profile::LineKind::Section) continue;
        if (begin != std::string_view::npos) {
            return std::string(text.substr(0, begin)) + std::string(text.substr(line.begin));
        }
        if (tav::kernel::equal_ignoring_case(line.name, kSection)) begin = line.begin;
    }
    return std::string(text.substr(0, std::min(begin, text.size())));
}

bool only_line_endings(std::string_view text) {
    return text.find_first_not_of("\r\n") == std::string_view::npos;
}

void check_profile(const Input& input, const std::string& before) {
    struct stat st;
    const bool there = ::lstat(ini_path().c_str(), &st) == 0;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(in_work("windows"))) {
        names.push_back(entry.path().filename());
    }
    switch (input.kind) {
        case Kind::Pipe: CHECK(there && S_ISFIFO(st.st_mode)); break;
        case Kind::Directory: CHECK(there && S_ISDIR(st.st_mode)); break;
        case Kind::DevZero:
            CHECK(there && S_ISLNK(st.st_mode) && fs::read_symlink(ini_path()) == "/dev/zero");
            break;
        case Kind::Dangling: CHECK(there && S_ISLNK(st.st_mode)); break;
        case Kind::ReadOnly: CHECK(read_file(ini_path()) == before); break;
        case Kind::File:
        case Kind::Missing: {
            const std::string after = read_file(ini_path());
            // A file in UTF-16 is never written.
            if (before.size() >= 2 &&
                (before.substr(0, 2) == "\xFF\xFE" || before.substr(0, 2) == "\xFE\xFF")) {
                CHECK(after == before);
            }
            const std::string kept = without_our_section(before);
            const std::string now = without_our_section(after);
            CHECK(!there || S_ISREG(st.st_mode));
            CHECK(now.compare(0, kept.size(), kept) == 0 &&
                  only_line_endings(std::string_view(now).substr(kept.size())));
            break;
        }
        case Kind::Count: break;
    }
    // Nothing is left beside the profile (a dangling link's new target aside).
    for (const std::string& name : names) {
        CHECK(name == "CONTROL.INI" ||
              (input.kind == Kind::Dangling && name == "made-by-a-write.ini"));
    }
}

// Everything the run printed or wrote that a person may read: its trace, its standard output
// and error, its dumps. Pictures and the profile itself are not outputs in this sense.
std::string outputs() {
    std::string all;
    for (const auto& entry : fs::directory_iterator(work_dir())) {
        const std::string name = entry.path().filename();
        if (!entry.is_regular_file() || name == "script.txt" || name.ends_with(".png")) continue;
        all += read_file(entry.path()) + "\n";
    }
    return all;
}

bool distinctive(const std::string& secret) {
    if (secret.size() < kShortestSecret) return false;
    for (const char c : secret) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

// The stored password values of a profile's text.
void add_stored_value(std::string_view text, std::vector<std::string>* secrets) {
    if (const auto value = profile::find_value(text, kSection, "Password")) {
        secrets->emplace_back(value->substr(0, value->find('\0')).substr(0, 20));
    }
}

// Text that every run prints whatever it is given: the names of calls, dialogs, controls and
// messages. A typed text that is part of it proves nothing.
const std::string& vocabulary();

void check_secrets(const std::vector<std::string>& secrets, const std::string& open_text) {
    const std::string printed = outputs();
    for (const std::string& secret : secrets) {
        if (!distinctive(secret) || open_text.find(secret) != std::string::npos ||
            vocabulary().find(secret) != std::string::npos) {
            continue;
        }
        const std::size_t at = printed.find(secret);
        if (at == std::string::npos) continue;
        const std::size_t from = at < 200 ? 0 : at - 200;
        std::fprintf(stderr, "program: the secret \"%s\" shows in the outputs:\n%s\n",
                     secret.c_str(), printed.substr(from, 400).c_str());
        tav::fuzz::fail(kFuzzTarget, "a password or stored value shows in the outputs");
    }
}

struct Outcome {
    int status = -1;
    std::string before;
};

Outcome run_input(const Input& input) {
    fresh_work_dir();
    make_profile(input.kind, input.profile);
    Outcome outcome;
    outcome.before = read_file(ini_path());
    write_file(in_work("script.txt"), input.script);
    g_ticks = 0;
    tav::trace::observe(count_ticks);
    outcome.status = run_program(input);
    tav::trace::observe(nullptr);
    return outcome;
}

// The most that a display mode's error may print: its words, and twice the most of its input
// that a message shows (an escape takes four bytes for one).
constexpr std::size_t kMostDisplayModeOutput = 200 + 2 * 4 * tav::diag::kMaxShownInput;

void check_display_mode(const Input& input) {
    const Outcome outcome = run_input(input);
    check_profile(input, outcome.before);
    const std::string err = read_file(in_work("stderr.txt"));
    // --help and --version answer as they do anywhere.
    if (outcome.status == 0) {
        CHECK(err.empty() && !read_file(in_work("stdout.txt")).empty());
        return;
    }
    CHECK(outcome.status == 2);
    CHECK(read_file(in_work("stdout.txt")).empty());
    CHECK(!err.empty() && err.size() <= kMostDisplayModeOutput && err.back() == '\n');
    for (std::size_t i = 0; i + 1 < err.size(); ++i)
        CHECK(static_cast<unsigned char>(err[i]) >= 0x20 && err[i] != 0x7F);
}

const std::string& vocabulary() {
    static const std::string words = [] {
        // The setup dialog, the change-password dialog and a message box; then the saver with
        // its password prompt.
        Input setup;
        setup.script =
            "click #202\nclick #201\nkey Enter\nkey Enter\nkey Escape\nkey Escape\n"
            "dump a.json\nkey Enter\n";
        run_input(setup);
        std::string text = outputs();
        Input saver;
        saver.command_line = "/s";
        saver.profile = "[Screen Saver.Tavelo]\r\nPWProtected=1\r\nPassword=X\r\n";
        saver.script = "wait 50\nkey a\ndump b.json\nkey Enter\nkey Escape\nkey Escape\n";
        run_input(saver);
        return text + outputs();
    }();
    return words;
}

}  // namespace

extern "C" void __sanitizer_set_report_fd(void* fd);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A run's standard error goes to a file of its own; the sanitizers' reports still reach
    // the fuzzer's log.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(::dup(2))));
    headless::set_run_end_handler(end_run);
    tav::launcher::set_wait_end_handler(end_run);
    // The display mode meets no server of the machine's.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    vocabulary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const Input input = split_input(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::optional<std::vector<std::string>> typed = typed_texts(input.script);
    if (!typed) return -1;
    if (is_display_mode(input)) {
        check_display_mode(input);
        return 0;
    }

    const Outcome outcome = run_input(input);
    CHECK(outcome.status == 0 || outcome.status == 2 || outcome.status == 3);
    CHECK(uint64_t(g_ticks) <= kMaxVirtualMs + 1);
    check_profile(input, outcome.before);

    std::vector<std::string> secrets = *typed;
    add_stored_value(outcome.before, &secrets);
    add_stored_value(read_file(ini_path()), &secrets);
    // What the outputs may repeat: the settings (an unreadable start time is quoted), the script
    // but for what it types, the profile, and the run's paths.
    check_secrets(secrets, std::string(input.settings) + "\n" + public_part(input.script) +
                               std::string(input.profile) + work_dir());
    return 0;
}
