// The headless display's script reader on any text: it reads to the end line by line, every
// command it returns lies within the limits that the display relies on, and the error for a
// faulty `type` line never repeats the text typed, which may be a password.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "display/headless/headless_script.h"

namespace {

using tav::display::headless::Command;
using tav::display::headless::Script;

constexpr const char* kFuzzTarget = "script";

constexpr long long kMaxCoordinate = 1'000'000;

bool coordinate_ok(int value) { return value >= -kMaxCoordinate && value <= kMaxCoordinate; }

void check_command(const Command& c) {
    switch (c.kind) {
        case Command::Kind::Wait: CHECK(c.ms <= 1'000'000'000'000ULL); break;
        case Command::Kind::Move:
        case Command::Kind::Click: CHECK(coordinate_ok(c.x) && coordinate_ok(c.y)); break;
        case Command::Kind::Drag:
            CHECK(coordinate_ok(c.x) && coordinate_ok(c.y) && coordinate_ok(c.x2) &&
                  coordinate_ok(c.y2));
            break;
        case Command::Kind::Type:
            CHECK(!c.text.empty());
            // Only what a key types: no control character but the tab.
            for (const char ch : c.text) {
                const auto byte = static_cast<unsigned char>(ch);
                CHECK((byte >= 0x20 && byte != 0x7F) || byte == '\t');
            }
            break;
        case Command::Kind::Snapshot:
        case Command::Kind::Dump: CHECK(!c.text.empty()); break;
        default: break;
    }
}

// A line whose command word is "type".
bool is_type_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line.substr(0, 4) == "type" && (line.size() == 4 || line[4] == ' ' || line[4] == '\t');
}

// The line with every letter and digit of it swapped for another of its kind; to the reader
// both are the same kind of line, so only an error that repeats the text can tell them apart.
std::string with_other_letters(std::string_view line) {
    std::string other(line);
    for (char& c : other) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + 13) % 26);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 13) % 26);
        else if (c >= '0' && c <= '9') c = static_cast<char>('0' + (c - '0' + 5) % 10);
    }
    return other;
}

// The error for a faulty `type` line says the same whatever letters and digits were typed.
void check_error_hides_text(std::string_view line, const std::string& error) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string other = with_other_letters(line);
    // The command word itself must stay "type".
    const std::size_t word = other.find_first_not_of(" \t");
    std::string swapped = other;
    if (word != std::string::npos) swapped.replace(word, 4, line.substr(word, 4));
    Command command;
    std::string other_error;
    CHECK(!tav::display::headless::parse_command(swapped, &command, &other_error));
    CHECK(other_error == error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }

    Script script;
    script.load(text);
    Command command;
    std::string error;
    int last_line = 0;
    for (;;) {
        const Script::Next next = script.next(&command, &error);
        if (next == Script::Next::End) break;
        CHECK(script.line_number() > last_line);
        CHECK(script.line_number() <= static_cast<int>(lines.size()));
        last_line = script.line_number();
        const std::string_view line = lines[static_cast<std::size_t>(last_line - 1)];
        if (next == Script::Next::Command) {
            check_command(command);
            continue;
        }
        CHECK(!error.empty());
        if (is_type_line(line)) check_error_hides_text(line, error);
        error.clear();
    }
    return 0;
}
