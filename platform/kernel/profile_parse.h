// The text of a profile file, without the file: looking a value up in its bytes, and turning old
// bytes plus one edit into new bytes. Nothing here touches the file system, so that a fuzzer can
// drive it with any bytes.
//
// The syntax, as Windows reads it:
// - A UTF-8 byte-order mark at the very start is no part of the first line; edits keep it.
// - A line ends at "\n"; a "\r" right before it belongs to the line ending. The last line may have
//   no ending. Any other byte, NUL included, is part of a line.
// - Blanks are spaces, tabs and stray carriage returns. They are trimmed around section names,
//   keys and values.
// - A line whose first non-blank byte is ";" is a comment.
// - A line whose first non-blank byte is "[" starts a section. The name runs to the first "]", or
//   to the end of the line when there is none; whatever follows the "]" is ignored.
// - Any other line with a "=" is an entry: the key is what stands before the first "=", the value
//   everything after it. A line with no "=" is kept but means nothing.
// - Names are compared without regard to case (code page 1252). Lines before the first section
//   belong to no section. When a section or a key within a section appears twice, the first one
//   counts for reading and for writing; the later one is kept but never seen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::kernel::profile {

enum class LineKind { Blank, Comment, Section, Entry, Other };

// One line of the text, as positions into it.
struct Line {
    LineKind kind = LineKind::Blank;
    std::size_t begin = 0;        // the first byte of the line
    std::size_t end = 0;          // one past the line's content, before its line ending
    std::size_t next = 0;         // one past the line ending: where the next line begins
    std::string_view name;        // section name or key, trimmed
    std::string_view value;       // an entry's value, trimmed
    std::size_t value_begin = 0;  // where a rewritten value starts: after "=" and its blanks

    bool has_line_ending() const { return next > end; }
};

// The length of the UTF-8 byte-order mark that `text` starts with: 3, or 0 when it has none.
std::size_t byte_order_mark_length(std::string_view text);

// Walks the lines of a text from `start`, or from after its byte-order mark; allocates nothing.
class LineReader {
public:
    explicit LineReader(std::string_view text, std::size_t start = 0)
        : text_(text), pos_(start == 0 ? byte_order_mark_length(text) : start) {}
    // Fills `line` with the next line; false at the end of the text.
    bool next(Line* line);

private:
    std::string_view text_;
    std::size_t pos_;
};

// The value of `key` in `section`; empty when the section or the key is missing. The names
// given are trimmed and matched without regard to case.
std::optional<std::string_view> find_value(std::string_view text, std::string_view section,
                                           std::string_view key);

// The names of all sections, or of all keys in one section, in file order; a name that appears
// again (without regard to case) is listed once.
std::vector<std::string_view> section_names(std::string_view text);
std::vector<std::string_view> key_names(std::string_view text, std::string_view section);

// One write: set `key` in `section` to `value`; without a value, delete the key; without a key,
// delete the whole section.
struct Edit {
    std::string_view section;
    std::optional<std::string_view> key;
    std::optional<std::string_view> value;
};

enum class EditStatus {
    Changed,    // `text` holds the new contents
    Unchanged,  // the edit would leave the bytes as they are
    Invalid,    // a name or the value holds a line break, or a name could not be read back
};

struct EditResult {
    EditStatus status = EditStatus::Unchanged;
    std::string text;
};

// Applies one edit. Every byte outside the line that the edit changes stays as it was. A new
// entry goes after the last non-blank line of its section; a new section goes at the end of the
// text, after a blank line. New lines end as the text's first line does ("\r\n" when it has no
// line ending at all).
EditResult apply_edit(std::string_view text, const Edit& edit);

// The line ending that new lines get in `text`.
std::string_view line_ending_of(std::string_view text);

// Blanks off both ends.
std::string_view trim_blanks(std::string_view text);

}  // namespace tav::kernel::profile
