// The profile text without the file: any bytes as a file, any edit. Walking the lines covers
// the text exactly once, after its byte-order mark, which an edit keeps; an edit is refused
// exactly when a name or the value holds a line break; a write changes at most one line of the
// old text and adds lines only for itself; the value written reads back; and every other value
// reads as before.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "kernel/cp1252.h"
#include "kernel/profile_parse.h"

namespace {

namespace profile = tav::kernel::profile;
using tav::kernel::equal_ignoring_case;

constexpr const char* kFuzzTarget = "profile text";

// An entry that a reader can look up by its section and key.
struct Entry {
    std::string_view section;
    std::string_view key;
};

// Checks the line walk and returns the whole lines, endings included, and the entries.
std::vector<std::string_view> walk_lines(std::string_view text, std::vector<Entry>* entries) {
    std::vector<std::string_view> lines;
    profile::LineReader reader(text);
    profile::Line line;
    std::optional<std::string_view> section;
    std::size_t expected_begin = profile::byte_order_mark_length(text);
    while (reader.next(&line)) {
        CHECK(line.begin == expected_begin);
        CHECK(line.begin <= line.end && line.end <= line.next && line.next <= text.size());
        CHECK(line.next > line.begin);
        CHECK(line.value_begin >= line.begin && line.value_begin <= line.end);
        expected_begin = line.next;
        lines.push_back(text.substr(line.begin, line.next - line.begin));
        if (line.kind == profile::LineKind::Section) section = line.name;
        if (entries && section && line.kind == profile::LineKind::Entry) {
            entries->push_back({*section, line.name});
        }
    }
    CHECK(expected_begin == text.size());
    return lines;
}

// The lines of `before` that are missing from `after`, and the lines of `after` that are new,
// when the lines are matched from both ends.
struct LineChange {
    std::size_t removed = 0;
    std::size_t added = 0;
};

LineChange line_change(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> a = walk_lines(before, nullptr);
    const std::vector<std::string_view> b = walk_lines(after, nullptr);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    return {a.size() - prefix - suffix, b.size() - prefix - suffix};
}

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names that a line of the file can carry: a section name without "]", a key without "=" that
// does not start like a comment or a section.
bool carried_as_section(std::string_view name) { return name.find(']') == std::string_view::npos; }

bool carried_as_key(std::string_view key) {
    return key.find('=') == std::string_view::npos &&
           (key.empty() || (key.front() != ';' && key.front() != '['));
}

// Only so many entries are compared, so that one input costs little.
constexpr std::size_t kMaxComparedEntries = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const tav::fuzz::ProfileInput input = tav::fuzz::split_profile_input(data, size);
    const std::string_view text = input.text;
    std::vector<Entry> entries;
    walk_lines(text, &entries);
    profile::section_names(text);
    profile::key_names(text, input.section);

    const profile::Edit edit{input.section, input.key, input.value};
    const profile::EditResult result = profile::apply_edit(text, edit);
    const bool breaks = has_line_break(input.section) ||
                        (input.key && has_line_break(*input.key)) ||
                        (input.value && has_line_break(*input.value));
    const std::string_view section = profile::trim_blanks(input.section);
    const std::string_view key = input.key ? profile::trim_blanks(*input.key) : std::string_view();
    // Names that no line could carry so that they read back are refused, as line breaks are.
    const bool carried = carried_as_section(section) && (!input.key || carried_as_key(key));
    CHECK((result.status == profile::EditStatus::Invalid) == (breaks || !carried));
    if (breaks || !carried) return 0;
    CHECK(result.status != profile::EditStatus::Changed || result.text != text);
    const std::string_view after =
        result.status == profile::EditStatus::Changed ? std::string_view(result.text) : text;

    CHECK(profile::byte_order_mark_length(after) == profile::byte_order_mark_length(text));
    const LineChange change = line_change(text, after);
    if (!input.key || !input.value) {
        CHECK(change.added == 0);  // a deletion adds nothing
        if (input.key) CHECK(change.removed <= 1);
    } else {
        CHECK(change.removed <= 1);  // every other line keeps its bytes
        const std::optional<std::string_view> read = profile::find_value(after, section, key);
        CHECK(read && *read == profile::trim_blanks(*input.value));
    }

    std::size_t compared = 0;
    for (const Entry& entry : entries) {
        if (compared++ == kMaxComparedEntries) break;
        if (equal_ignoring_case(entry.section, section) &&
            (!input.key || equal_ignoring_case(entry.key, key))) {
            continue;  // the edited value, or what a deletion brought to light
        }
        CHECK(profile::find_value(text, entry.section, entry.key) ==
              profile::find_value(after, entry.section, entry.key));
    }
    return 0;
}
