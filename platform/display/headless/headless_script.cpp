/*
 * Reads a script line by line and turns each command line into a Command. next() pulls raw lines
 * from next_line(), which takes them from the loaded text or from a stream, skips blanks and
 * comments, and hands the rest to parse_command(). That looks up the first word in a table and
 * passes on either the split words or, where blanks matter, the raw rest of the line. The parsers
 * fill the Command, or return false with a message in `error`. load() and stream() both start the
 * position and line count afresh.
 */
#include "display/headless/headless_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/diagnostics.h"
#include "kernel/cp1252.h"

namespace tav::display::headless {
namespace {

// The longest single wait: about 31 years, far from overflowing the clock.
constexpr uint64_t kMaxWaitMs = 1'000'000'000'000ULL;
// Coordinates well beyond any screen, so that the display can name the real limit itself.
constexpr int kMaxCoordinate = 1'000'000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words are views into `text`, which must outlive them. Runs of blanks separate words and
// never make an empty one: " move 10  20 " gives "move", "10" and "20".
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole word that is a decimal integer, with a minus sign allowed only where `negative` is.
template <class T>
bool parse_integer(std::string_view word, bool negative, T* out) {
    if (word.empty() || word[0] == '+' || (!negative && word[0] == '-')) return false;
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use without calling that an error, so
    // "12x" is caught only by comparing `end`. A number too large for T comes back in `ec`. `out`
    // is written only on success.
    if (ec != std::errc() || end != word.data() + word.size()) return false;
    *out = value;
    return true;
}

// The caller has checked that `words` holds `count` entries from `first` on. On failure the values
// before the bad one are already stored.
bool parse_coordinates(const std::vector<std::string_view>& words, size_t first, int count,
                       int* values, std::string* error) {
    for (int i = 0; i < count; ++i) {
        std::string_view word = words[first + static_cast<size_t>(i)];
        int v = 0;
        if (!parse_integer(word, true, &v) || v < -kMaxCoordinate || v > kMaxCoordinate) {
            *error = "bad coordinate " + diag::quoted(word);
            return false;
        }
        values[i] = v;
    }
    return true;
}

bool parse_wait(const std::vector<std::string_view>& words, Command* out, std::string* error) {
    // The word count is tested first, so words[1] is read only when it exists.
    if (words.size() != 2 || !parse_integer(words[1], false, &out->ms) || out->ms > kMaxWaitMs) {
        *error = "wait needs a whole number of milliseconds";
        if (words.size() == 2) *error += ", not " + diag::quoted(words[1]);
        return false;
    }
    return true;
}

bool parse_key_command(const std::vector<std::string_view>& words, Command* out,
                       std::string* error) {
    // A key name is a single word: "key Alt+S" passes, while "key Alt + S" has four words and is
    // refused here.
    if (words.size() != 2) {
        *error = "key needs one key name, such as Enter or Alt+S";
        return false;
    }
    if (!parse_key(words[1], &out->key)) {
        *error = "unknown key " + diag::quoted(words[1]);
        return false;
    }
    return true;
}

// `type` takes the rest of the line after one blank, blanks included.
bool parse_type(std::string_view rest, Command* out, std::string* error) {
    // `rest` still starts with the blank that ended the command name. Only that one goes, so two
    // blanks before "a" type a blank and then "a".
    if (!rest.empty()) rest.remove_prefix(1);
    if (rest.empty()) {
        *error = "type needs text";
        return false;
    }
    // The conversion comes first because stroke_for_char() judges one ANSI byte at a time, not
    // UTF-8 sequences.
    if (!kernel::ansi_from_utf8(rest, &out->text)) {
        *error = "type: a character of the text has no ANSI code";
        return false;
    }
    KeyStroke stroke;
    // The strokes are thrown away; the loop only makes sure that the whole text can be typed, so a
    // bad character fails the line before any of it is carried out.
    for (char c : out->text) {
        if (!stroke_for_char(static_cast<uint8_t>(c), &stroke)) {
            *error = "type: the text holds a control character";
            return false;
        }
    }
    return true;
}

bool parse_button(std::string_view word, uint8_t* button) {
    if (word == "left") *button = kLeft;
    else if (word == "right") *button = kRight;
    else if (word == "middle") *button = kMiddle;
    else return false;
    return true;
}

bool parse_click(const std::vector<std::string_view>& words, Command* out, std::string* error) {
    // A lone "#" is too short for this form and falls through to the usage message below.
    if (words.size() == 2 && words[1].size() > 1 && words[1][0] == '#') {
        out->kind = Command::Kind::ClickControl;
        // The minus sign is allowed, so -1 and 65535 are both accepted and kept as written.
        if (!parse_integer(words[1].substr(1), true, &out->control_id) ||
            out->control_id < -32768 || out->control_id > 65535) {
            *error = "bad control id " + diag::quoted(words[1]);
            return false;
        }
        return true;
    }
    if (words.size() != 3 && words.size() != 4) {
        *error = "click needs X Y [left|right|middle] or #ID";
        return false;
    }
    int xy[2];
    if (!parse_coordinates(words, 1, 2, xy, error)) return false;
    out->x = xy[0], out->y = xy[1];
    out->button = kLeft;
    if (words.size() == 4 && !parse_button(words[3], &out->button)) {
        *error = "unknown button " + diag::quoted(words[3]) + " (left, right or middle)";
        return false;
    }
    return true;
}

bool parse_points(const std::vector<std::string_view>& words, int count, Command* out,
                  std::string* error) {
    if (words.size() != static_cast<size_t>(count) + 1) {
        *error = std::string(words[0]) + (count == 2 ? " needs X Y" : " needs X1 Y1 X2 Y2");
        return false;
    }
    // With a count of 2 only v[0] and v[1] are filled, so the other two may be read only when the
    // count is 4.
    int v[4];
    if (!parse_coordinates(words, 1, count, v, error)) return false;
    out->x = v[0], out->y = v[1];
    if (count == 4) out->x2 = v[2], out->y2 = v[3];
    return true;
}

bool parse_file_command(std::string_view name, std::string_view rest, Command* out,
                        std::string* error) {
    // The file name is taken from the raw rest, not from the split words, so blanks inside it
    // survive: "snapshot my shot.png" names "my shot.png".
    rest = trim(rest);
    if (rest.empty()) {
        *error = std::string(name) + " needs a file name";
        return false;
    }
    out->text = std::string(rest);
    return true;
}

bool parse_bare(const std::vector<std::string_view>& words, std::string* error) {
    if (words.size() == 1) return true;
    *error = std::string(words[0]) + " takes nothing after it";
    return false;
}

}  // namespace

bool parse_command(std::string_view line, Command* out, std::string* error) {
    using Kind = Command::Kind;
    static constexpr struct {
        const char* name;
        Kind kind;
    } kCommands[] = {
        {"wait", Kind::Wait},
        {"key", Kind::Key},
        {"type", Kind::Type},
        {"move", Kind::Move},
        {"click", Kind::Click},
        {"drag", Kind::Drag},
        {"press", Kind::Press},
        {"release", Kind::Release},
        {"focus-lost", Kind::FocusLost},
        {"focus-back", Kind::FocusBack},
        {"snapshot", Kind::Snapshot},
        {"dump", Kind::Dump},
    };

    *out = Command{};
    std::string_view body = line;
    while (!body.empty() && is_blank(body.front())) body.remove_prefix(1);
    size_t name_end = 0;
    while (name_end < body.size() && !is_blank(body[name_end])) ++name_end;
    const std::string_view name = body.substr(0, name_end);
    const std::string_view rest = body.substr(name_end);
    const std::vector<std::string_view> words = split_words(body);

    // The match is exact and minds case, so "Key" is an unknown command.
    const auto* known = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const auto& command) { return name == command.name; });
    if (known == std::end(kCommands)) {
        *error = "unknown command " + diag::quoted(name);
        return false;
    }
    out->kind = known->kind;
    switch (out->kind) {
        case Kind::Wait: return parse_wait(words, out, error);
        case Kind::Key: return parse_key_command(words, out, error);
        case Kind::Type: return parse_type(rest, out, error);
        case Kind::Move: return parse_points(words, 2, out, error);
        // The table gives only Click; parse_click() changes the kind to ClickControl when it sees
        // the #ID form.
        case Kind::Click:
        case Kind::ClickControl: return parse_click(words, out, error);
        case Kind::Drag: return parse_points(words, 4, out, error);
        case Kind::Press:
        case Kind::Release: return parse_points(words, 2, out, error);
        case Kind::FocusLost:
        case Kind::FocusBack: return parse_bare(words, error);
        case Kind::Snapshot:
        case Kind::Dump: return parse_file_command(name, rest, out, error);
    }
    return false;
}

void Script::load(std::string text) {
    text_ = std::move(text);
    pos_ = 0;
    line_ = 0;
    stream_ = nullptr;
}

void Script::stream(FILE* file, std::string name) {
    // load() clears stream_, so it has to run before the new stream is set.
    load({});
    stream_ = file;
    stream_name_ = std::move(name);
}

// `line` points into text_, so it holds only until the next call, load() or stream().
bool Script::next_line(std::string_view* line, std::string* error) {
    if (stream_) {
        // One line is read at a time, and nothing beyond it, so that the line after it may be
        // written only once this one has been carried out.
        text_.clear();
        pos_ = 0;
        int c = 0;
        while ((c = std::fgetc(stream_)) != EOF && c != '\n') text_ += static_cast<char>(c);
        if (c == EOF && std::ferror(stream_)) {
            *error = "cannot read script " + stream_name_ + ": " + std::strerror(errno);
            return false;
        }
        // A last line without a line break is still given; the script ends only when nothing was
        // read before the end of the stream.
        if (c == EOF && text_.empty()) return false;
        *line = text_;
        pos_ = text_.size();
        return true;
    }
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    // Without a final line break pos_ ends up one past the size, which the `>=` test above takes
    // as the end.
    if (end == std::string::npos) end = text_.size();
    *line = std::string_view(text_.data() + pos_, end - pos_);
    pos_ = end + 1;
    return true;
}

Script::Next Script::next(Command* out, std::string* error) {
    std::string_view line;
    // After the loop an empty `error` is what tells the end of the script from a read failure.
    error->clear();
    while (next_line(&line, error)) {
        // Skipped lines count too, so that line_number() matches the script as an editor shows it.
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = trim(line);
        if (content.empty() || content.front() == '#') continue;
        // The untrimmed line is passed on, since blanks at the end of a `type` line belong to its
        // text. After a bad line, another call goes on with the line that follows.
        return parse_command(line, out, error) ? Next::Command : Next::Error;
    }
    return error->empty() ? Next::End : Next::Error;
}

bool read_script_file(const std::string& path, std::string* text, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    const std::string shown = diag::quoted(path);
    if (!file) {
        *error = "cannot read script " + shown + ": " + std::strerror(errno);
        return false;
    }
    text->clear();
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    // fclose() may change errno, so the read's value is kept for the message.
    const int saved_errno = errno;
    std::fclose(file);
    if (failed) {
        *error = "cannot read script " + shown + ": " + std::strerror(saved_errno);
        return false;
    }
    return true;
}

}  // namespace tav::display::headless
