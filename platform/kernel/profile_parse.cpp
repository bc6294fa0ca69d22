/*
 * Splits profile text into lines held as byte positions, and builds both lookups and edits on that
 * one reading, so that a written entry is found again by the same rules. LineReader cuts off a
 * line and has classify sort it; find_section then bounds the section, and find_entry searches
 * only inside those bounds. Edits reuse these positions to cut the old text and splice in the new
 * bytes. The line names and values, and the results of the lookups, are views into the caller's
 * text, which must outlive them.
 */
#include "kernel/profile_parse.h"

#include "kernel/cp1252.h"

namespace tav::kernel::profile {
namespace {

// A carriage return counts as a blank too, so that a last line that ends in a lone "\r" means
// the same before and after a write gives it a full line ending.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A break inside a name or value would turn one written line into two. A lone "\r" counts here as
// well, although the reader ends lines only at "\n".
bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names that a line could not carry so that they read back: a key with "=" or beginning with
// ";" or "[" (a comment or a section header), a section name with "]".
bool is_unreadable_key(std::string_view key) {
    // Leading blanks are skipped because classify skips them too: " ;x" would read back as a
    // comment just as ";x" would.
    std::size_t lead = 0;
    while (lead < key.size() && is_blank(key[lead])) ++lead;
    if (lead < key.size() && (key[lead] == ';' || key[lead] == '[')) return true;
    return key.find('=') != std::string_view::npos;
}

bool is_unreadable_section(std::string_view section) {
    // A "[" within the name does no harm, since classify looks only for the first "]": "[a[b]"
    // reads back as "a[b".
    return section.find(']') != std::string_view::npos;
}

// Sorts one line into its kind and finds its name and value.
void classify(std::string_view text, Line* line) {
    const std::string_view content = text.substr(line->begin, line->end - line->begin);
    std::size_t lead = 0;
    while (lead < content.size() && is_blank(content[lead])) ++lead;
    // Callers reuse one Line for a whole walk, so what the previous line left here has to be
    // cleared.
    line->name = {};
    line->value = {};
    line->value_begin = line->end;
    // The order of these tests matters: ";a=1" must be taken as a comment and "[a=b]" as a section
    // before the search for "=" could make either an entry.
    if (lead == content.size()) {
        line->kind = LineKind::Blank;
    } else if (content[lead] == ';') {
        line->kind = LineKind::Comment;
    } else if (content[lead] == '[') {
        const std::string_view rest = content.substr(lead + 1);
        line->kind = LineKind::Section;
        line->name = trim_blanks(rest.substr(0, rest.find(']')));
    } else if (const std::size_t eq = content.find('='); eq != std::string_view::npos) {
        const std::string_view after = content.substr(eq + 1);
        line->kind = LineKind::Entry;
        line->name = trim_blanks(content.substr(0, eq));
        line->value = trim_blanks(after);
        // An empty value is rewritten right after the "=", a present one where it starts.
        const std::size_t skip =
            line->value.empty() ? 0 : static_cast<std::size_t>(line->value.data() - after.data());
        // An offset into the whole text, not into the line. For "Speed = 5" at offset 0 the "=" is
        // at 6 and one blank is skipped, which gives 8, so a rewrite keeps the spacing before the
        // value.
        line->value_begin = line->begin + eq + 1 + skip;
    } else {
        line->kind = LineKind::Other;
    }
}

// Where the first section of a name lies: its header, one past its last line, and its last
// line that is not blank (the header when it has no other).
struct SectionSpan {
    // The header and last_nonblank fields mean something only when this is true.
    bool found = false;
    Line header;
    Line last_nonblank;
    std::size_t end = 0;
};

// Expects `name` already trimmed, because the names it is compared with are.
SectionSpan find_section(std::string_view text, std::string_view name) {
    SectionSpan span;
    LineReader reader(text);
    Line line;
    while (reader.next(&line)) {
        if (line.kind == LineKind::Section) {
            // Any later header ends the span, even one that repeats the same name, so a second
            // section of that name is never merged into the first.
            if (span.found) {
                span.end = line.begin;
                return span;
            }
            if (equal_ignoring_case(line.name, name)) {
                span.found = true;
                span.header = line;
                span.last_nonblank = line;
            }
        } else if (span.found && line.kind != LineKind::Blank) {
            span.last_nonblank = line;
        }
    }
    span.end = text.size();
    return span;
}

// The first entry of `key` within a section that was found.
std::optional<Line> find_entry(std::string_view text, const SectionSpan& span,
                               std::string_view key) {
    // Cutting the text only at its end keeps the line positions valid for the full text, which the
    // splices rely on. The start is never 0, as a header takes up at least its "[", so the reader
    // does not take it for the start of the text.
    LineReader reader(text.substr(0, span.end), span.header.next);
    Line line;
    while (reader.next(&line)) {
        if (line.kind == LineKind::Entry && equal_ignoring_case(line.name, key)) return line;
    }
    return std::nullopt;
}

// The first spelling met is the one kept: "Speed" followed by "SPEED" lists "Speed".
void add_unique(std::vector<std::string_view>* names, std::string_view name) {
    for (std::string_view seen : *names) {
        if (equal_ignoring_case(seen, name)) return;
    }
    names->push_back(name);
}

// True when the text's last line, which ends with "\n", holds nothing but blanks.
bool ends_with_blank_line(std::string_view text) {
    // The text must not be empty, or this subtraction wraps; set_value makes sure that it ends in
    // "\n" first.
    const std::size_t last_newline = text.size() - 1;
    const std::size_t previous =
        last_newline == 0 ? std::string_view::npos : text.rfind('\n', last_newline - 1);
    const std::size_t start = previous == std::string_view::npos ? 0 : previous + 1;
    return trim_blanks(text.substr(start, last_newline - start)).empty();
}

EditResult changed(std::string text) { return {EditStatus::Changed, std::move(text)}; }

// Replaces the bytes from `from` up to `to`. Equal positions make it a pure insertion, and an
// empty `insert` a deletion.
std::string spliced(std::string_view text, std::size_t from, std::size_t to,
                    std::string_view insert) {
    std::string out;
    out.reserve(text.size() - (to - from) + insert.size());
    out.append(text.substr(0, from)).append(insert).append(text.substr(to));
    return out;
}

EditResult set_value(std::string_view text, const SectionSpan& span, std::string_view section,
                     std::string_view key, std::string_view value) {
    const std::string_view eol = line_ending_of(text);
    if (!span.found) {
        std::string out(text);
        // A file of nothing but a byte-order mark is empty: the section goes right behind it.
        const bool empty = out.size() == byte_order_mark_length(out);
        // Closes an unfinished last line before the blank line is added: "[a]\nx=1" given y=2 in
        // section b becomes "[a]\nx=1\n\n[b]\ny=2\n".
        if (!empty && out.back() != '\n') out.append(eol);
        if (!empty && !ends_with_blank_line(out)) out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
        return changed(std::move(out));
    }
    if (const std::optional<Line> entry = find_entry(text, span, key)) {
        const std::string_view old_value =
            text.substr(entry->value_begin, entry->end - entry->value_begin);
        // The old value is compared with its trailing blanks, so setting "5" over "5  " counts as
        // a change and drops them. An exact match returns the default result, Unchanged, and the
        // caller then leaves the file alone.
        if (old_value == value) return {};
        return changed(spliced(text, entry->value_begin, entry->end, value));
    }
    std::string line;
    // Only the last line of the text can lack an ending; without this the new key would run on
    // from it.
    if (!span.last_nonblank.has_line_ending()) line.append(eol);
    line.append(key).append("=").append(value).append(eol);
    // Blank lines that separate this section from the next stay below the new entry.
    const std::size_t at = span.last_nonblank.next;
    return changed(spliced(text, at, at, line));
}

}  // namespace

std::size_t byte_order_mark_length(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view line_ending_of(std::string_view text) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return "\r\n";
    return newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool LineReader::next(Line* line) {
    if (pos_ >= text_.size()) return false;
    line->begin = pos_;
    const std::size_t newline = text_.find('\n', pos_);
    if (newline == std::string_view::npos) {
        line->end = line->next = text_.size();
    } else {
        line->next = newline + 1;
        // The first test keeps an empty line from looking at a byte before its own start, which at
        // offset 0 would lie outside the text.
        line->end = newline > pos_ && text_[newline - 1] == '\r' ? newline - 1 : newline;
    }
    pos_ = line->next;
    classify(text_, line);
    return true;
}

std::optional<std::string_view> find_value(std::string_view text, std::string_view section,
                                           std::string_view key) {
    const SectionSpan span = find_section(text, trim_blanks(section));
    if (!span.found) return std::nullopt;
    const std::optional<Line> entry = find_entry(text, span, trim_blanks(key));
    if (!entry) return std::nullopt;
    return entry->value;
}

std::vector<std::string_view> section_names(std::string_view text) {
    std::vector<std::string_view> names;
    LineReader reader(text);
    Line line;
    while (reader.next(&line)) {
        if (line.kind == LineKind::Section) add_unique(&names, line.name);
    }
    return names;
}

std::vector<std::string_view> key_names(std::string_view text, std::string_view section) {
    std::vector<std::string_view> names;
    const SectionSpan span = find_section(text, trim_blanks(section));
    if (!span.found) return names;
    LineReader reader(text.substr(0, span.end), span.header.next);
    Line line;
    while (reader.next(&line)) {
        if (line.kind == LineKind::Entry) add_unique(&names, line.name);
    }
    return names;
}

EditResult apply_edit(std::string_view text, const Edit& edit) {
    // Names and value are checked before the section is looked up, so a bad one gives Invalid even
    // where a deletion would have found nothing to do.
    if (has_line_break(edit.section) || (edit.key && has_line_break(*edit.key)) ||
        (edit.value && has_line_break(*edit.value)) || is_unreadable_section(edit.section) ||
        (edit.key && is_unreadable_key(*edit.key))) {
        return {EditStatus::Invalid, {}};
    }
    const std::string_view section = trim_blanks(edit.section);
    const SectionSpan span = find_section(text, section);
    if (!edit.key) {
        if (!span.found) return {};
        // Comments and blank lines up to the next header go with the section.
        return changed(spliced(text, span.header.begin, span.end, {}));
    }
    const std::string_view key = trim_blanks(*edit.key);
    if (!edit.value) {
        const std::optional<Line> entry = span.found ? find_entry(text, span, key) : std::nullopt;
        if (!entry) return {};
        // The line ending goes too, so no empty line remains. Only the first match is removed:
        // after deleting "a" from "a=1\na=2\n", a lookup finds 2.
        return changed(spliced(text, entry->begin, entry->next, {}));
    }
    return set_value(text, span, section, key, *edit.value);
}

}  // namespace tav::kernel::profile
